/*
 * Formats a time in two steps, since strftime has no field for fractions of a second.
 */
#include "ctl/TimeStamp.h"

#include <cstdio>
#include <ctime>

#include "journal/LocalTime.h"

std::string TimeStamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const std::time_t seconds = system_clock::to_time_t(when);
  // The part within the second: 1700000000250 ms since the epoch leaves 250, printed as ".250".
  const auto millis = duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000;
  const std::tm local = LocalTimeOf(seconds).fields;
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
  char stamp[48];
  snprintf(stamp, sizeof stamp, "%s.%03d", date, static_cast<int>(millis));
  return stamp;
}
