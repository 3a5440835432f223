// Which lines of the change journal `brennick-ctl journal` prints.
#pragma once

#include <optional>
#include <string>

#include "journal/JournalEntry.h"

// The moment --since names, in milliseconds since 1970 UTC: an ISO 8601
// date or time ("2026-12-15", "2026-12-15 10:00", "2026-12-15T10:00:00Z"),
// local time unless it gives its zone; or a span back from `nowMs`: "30m",
// "2h", "7d". Nothing when the text is neither.
std::optional<long long> SinceMilliseconds(const std::string& text, long long nowMs);

struct JournalQuery {
  std::optional<long long> sinceMs;
  std::optional<std::string> port;  // a COM name (any case) or a device path
};

// True when the entry is one the query asks for; its time must be readable.
bool Matches(const JournalQuery& query, const JournalEntry& entry);

// The moment an entry's time names; nothing when it is no journal time.
std::optional<long long> EntryMilliseconds(const JournalEntry& entry);

// An entry's time in the local zone, to the second: "2026-12-15 10:03:00".
std::string LocalTimeText(long long utcMs);
