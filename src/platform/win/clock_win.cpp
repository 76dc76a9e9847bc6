#include <windows.h>

#include "platform/clock.h"

namespace zorpcot {

LocalTime SystemClock::now() const {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return LocalTime{local.wYear,   local.wMonth,  local.wDay,         local.wHour,
                   local.wMinute, local.wSecond, local.wMilliseconds};
}

}  // namespace zorpcot
