#include "journal/LocalTime.h"

LocalTime LocalTimeOf(std::time_t seconds) {
  LocalTime local;
  localtime_s(&local.fields, &seconds);
  // Windows' calendar fields carry no offset: the same fields read as UTC
  // lie as far from the moment as the zone does from UTC.
  std::tm asUtc = local.fields;
  local.utcOffsetSeconds = static_cast<long>(_mkgmtime(&asUtc) - seconds);
  return local;
}
