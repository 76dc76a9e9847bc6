#include <windows.h>

#include "platform/clock.h"

namespace zorpcot {
namespace {

// 100-nanosecond ticks since 1601.
long long ticks(const SYSTEMTIME& time) {
  FILETIME file{};
  SystemTimeToFileTime(&time, &file);
  return (static_cast<long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

}  // namespace

LocalTime SystemClock::now() const {
  // One reading of the clock, turned into local time by the rules in force at that moment.
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  SYSTEMTIME local{};
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  constexpr long long kTicksPerMinute = 600'000'000;
  const long long offset = (ticks(local) - ticks(utc)) / kTicksPerMinute;
  return LocalTime{local.wYear,   local.wMonth,  local.wDay,          local.wHour,
                   local.wMinute, local.wSecond, local.wMilliseconds, static_cast<int>(offset)};
}

}  // namespace zorpcot
