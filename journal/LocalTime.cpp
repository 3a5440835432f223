/*
 * One localtime_r call gives both the calendar fields and the offset.
 */
#include "journal/LocalTime.h"

LocalTime LocalTimeOf(std::time_t seconds) {
  LocalTime local;
  localtime_r(&seconds, &local.fields);
  local.utcOffsetSeconds = local.fields.tm_gmtoff;
  return local;
}
