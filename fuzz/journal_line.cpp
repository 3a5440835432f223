// A line of the change journal, as a shared file may hold it: written by
// any program, edited by hand, cut short. Whatever is read as an entry
// writes back as one valid JSON line that reads back to itself, and shows as
// one printable line; every time read as ISO 8601 has its fields in range.
#include <fuzzer/FuzzedDataProvider.h>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "journal/JournalEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string line = provider.ConsumeRemainingBytesAsString();

  if (std::optional<JournalEntry> entry = ParseJournalLine(line)) {
    const std::string written = JournalLine(*entry);
    Require(written.find('\n') == written.size() - 1, "an entry writes as one line");
    Require(nlohmann::json::accept(written), "an entry writes as valid JSON");
    std::optional<JournalEntry> again = ParseJournalLine(written);
    Require(again.has_value(), "what was written reads back");
    Require(JournalLine(*again) == written, "what was written reads back to itself");
    Require(IsPrintableAscii(ReadableJournalLine(*entry, "T")), "the readable line is printable");
  }

  if (std::optional<IsoTime> time = ParseIsoTime(line)) {
    Require(time->month >= 1 && time->month <= 12 && time->day >= 1 && time->day <= 31,
            "a date read is a date");
    Require(
        time->hour <= 23 && time->minute <= 59 && time->second <= 60 && time->millisecond <= 999,
        "a time read is a time");
    if (time->offsetSeconds) UtcMilliseconds(*time);
  }
  return 0;
}
