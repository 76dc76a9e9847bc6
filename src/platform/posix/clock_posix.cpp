/*
 * Reads the system clock once and splits that single instant into local calendar fields,
 * milliseconds and the offset from UTC, so the parts cannot disagree.
 */
#include <chrono>
#include <ctime>

#include "platform/clock.h"

namespace zorpcot {

LocalTime SystemClock::now() const {
  const auto point = std::chrono::system_clock::now();
  const auto since_epoch = point.time_since_epoch();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(point);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count() % 1000;
  // A tm counts years from 1900 and months from 0. Its offset is in seconds east of UTC, so 7200
  // becomes 120 minutes.
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(millis),
                   static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace zorpcot
