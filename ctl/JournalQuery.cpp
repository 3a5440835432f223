/*
 * Brings the times and port names a user gives into the form in which journal entries are
 * compared. Times become UTC milliseconds, whether given as a span back, with a zone or as local
 * time, and LocalTimeText turns them back for display. Matches() applies both conditions; a query
 * with neither takes every entry.
 */
#include "ctl/JournalQuery.h"

#include <cctype>
#include <ctime>
#include <nlohmann/json.hpp>

#include "journal/LocalTime.h"

namespace {

const long long MsPerSecond = 1000;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsComName(const std::string& name) { return Upper(name).compare(0, 3, "COM") == 0; }

// "30m", "2h", "7d": that long ago.
std::optional<long long> SpanMilliseconds(const std::string& text) {
  // At most seven digits and a unit: even 9999999d is 863,999,913,600,000 ms, far within a long
  // long.
  if (text.size() < 2 || text.size() > 8) return std::nullopt;
  long long count = 0;
  // The last character is the unit and stays out of the count: "90m" gives 90, then 90 * 60 * 1000
  // = 5,400,000 ms.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    count = count * 10 + (text[i] - '0');
  }
  switch (text.back()) {
    case 's':
      return count * MsPerSecond;
    case 'm':
      return count * 60 * MsPerSecond;
    case 'h':
      return count * 3600 * MsPerSecond;
    case 'd':
      return count * 86400 * MsPerSecond;
    default:
      return std::nullopt;
  }
}

// A time without a zone is the local time of that day, summer time or not.
std::optional<long long> LocalMilliseconds(const IsoTime& time) {
  std::tm local{};
  // tm counts years from 1900 and months from 0: December 2026 is 126 and 11.
  local.tm_year = time.year - 1900;
  local.tm_mon = time.month - 1;
  local.tm_mday = time.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  // Lets mktime find out whether summer time held; 0 would put a summer date an hour off.
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<long long>(seconds) * MsPerSecond + time.millisecond;
}

// The journal keeps its texts as UTF-8: what is no UTF-8 in a port's name
// was written as replacement characters, and a name asked for is compared
// as it would have been written.
std::string AsJournalWritesIt(const std::string& text) {
  using Json = nlohmann::json;
  return Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace))
      .get<std::string>();
}

}  // namespace

std::optional<long long> SinceMilliseconds(const std::string& text, long long nowMs) {
  if (std::optional<long long> span = SpanMilliseconds(text)) return nowMs - *span;
  std::optional<IsoTime> time = ParseIsoTime(text);
  if (!time) return std::nullopt;
  if (time->offsetSeconds) return UtcMilliseconds(*time);
  return LocalMilliseconds(*time);
}

std::optional<long long> EntryMilliseconds(const JournalEntry& entry) {
  std::optional<IsoTime> time = ParseIsoTime(entry.time);
  if (!time || !time->offsetSeconds) return std::nullopt;
  return UtcMilliseconds(*time);
}

bool Matches(const JournalQuery& query, const JournalEntry& entry) {
  // An empty optional is less than any value, so an entry without a usable time is left out; one
  // exactly at sinceMs stays.
  if (query.sinceMs && EntryMilliseconds(entry) < query.sinceMs) return false;
  if (!query.port) return true;
  const std::string port = AsJournalWritesIt(*query.port);
  if (IsComName(port)) return Upper(entry.port) == Upper(port);
  // Any other name may also be the device, so a device path finds the changes made through its COM
  // name.
  return entry.port == port || entry.device == port;
}

std::string LocalTimeText(long long utcMs) {
  const std::time_t seconds = static_cast<std::time_t>(utcMs / MsPerSecond);
  const std::tm local = LocalTimeOf(seconds).fields;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}
