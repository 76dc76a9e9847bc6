/*
 * Formats a local time as zero-padded text, with the sign of the UTC offset printed apart from its
 * hours and minutes.
 */
#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>

namespace zorpcot {

std::string iso_8601(const LocalTime& time) {
  // Dividing a negative offset would put a minus on both parts; -210 becomes '-', 3 and 30,
  // printed as -03:30.
  const int offset = std::abs(time.utc_offset_minutes);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", time.year,
                time.month, time.day, time.hour, time.minute, time.second, time.millisecond,
                time.utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

}  // namespace zorpcot
