#pragma once

#include <string>

namespace zorpcot {

// A local calendar date and time of day, as the wall clock shows it.
struct LocalTime {
  int year = 0;
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  int millisecond = 0;
  int utc_offset_minutes = 0;  // how far local time is ahead of UTC (negative: behind)
};

// The time in ISO 8601 with milliseconds and its offset from UTC: "2023-08-09T10:00:00.600-03:00".
std::string iso_8601(const LocalTime& time);

// The local clock. Read anew at each call; never fails.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
};

// The operating system's local clock.
class SystemClock final : public Clock {
 public:
  LocalTime now() const override;
};

}  // namespace zorpcot
