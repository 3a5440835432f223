// A moment in the zone the machine is set to, with the zone's offset from
// UTC at that moment (summer time included), from each platform's own call:
// localtime_r on Linux, localtime_s on Windows (journal/windows/).
#pragma once

#include <ctime>

struct LocalTime {
  std::tm fields{};
  // East of Greenwich is positive: +3600 for Central European winter time.
  long utcOffsetSeconds = 0;
};

LocalTime LocalTimeOf(std::time_t seconds);
