// journal: the change journal, readably, from the older file to the newer.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/JournalQuery.h"
#include "ctl/JsonOutput.h"
#include "ctl/Session.h"
#include "journal/JournalEntry.h"
#include "journal/JournalFile.h"
#include "protocol/Printable.h"

namespace {

// Every line the programs write is shorter; a longer one is no entry, and
// is skipped without being held whole.
const size_t LongestLine = LongestJournalLine;
// How much is read at a time; lines may run across chunks, since `line` and `tooLong` outlast each
// one.
const size_t ChunkSize = 64 * 1024;

// Calls `take` with each line of the file, and with nothing for each line
// too long to be an entry. False when the file is there but cannot be read.
bool ForEachLine(const std::string& path,
                 const std::function<void(const std::optional<std::string>&)>& take) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string line;
  bool tooLong = false;
  std::vector<char> chunk(ChunkSize);
  auto end = [&] {
    take(tooLong ? std::nullopt : std::optional<std::string>(line));
    line.clear();
    tooLong = false;
  };
  // The read that meets the end of the file fails but may still have filled part of the chunk, so
  // gcount() decides. A file of 100 KiB comes as 64 KiB, then 36 KiB, and the next read gives 0
  // and ends the loop.
  while (file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || file.gcount() > 0) {
    const size_t count = static_cast<size_t>(file.gcount());
    for (size_t i = 0; i < count; ++i) {
      if (chunk[i] == '\n') {
        end();
        continue;
      }
      // A line of exactly LongestLine bytes is still held; one byte more marks it too long, and
      // the rest is dropped up to the newline.
      if (line.size() < LongestLine)
        line += chunk[i];
      else
        tooLong = true;
    }
  }
  // A last line without its newline counts too; after a final newline both are clear and no empty
  // line is added.
  if (!line.empty() || tooLong) end();
  return !file.bad();
}

// What one run carries from line to line and from the first file to the second.
struct Reading {
  JournalQuery query;
  bool json = false;
  size_t unreadable = 0;
  // Turns false at the first failed print and stays so: later lines are still read but not
  // handled, and the run ends with ExitOutput.
  bool printing = true;
};

void Show(const std::optional<std::string>& line, Reading* reading) {
  if (!reading->printing) return;
  std::optional<JournalEntry> entry = line ? ParseJournalLine(*line) : std::nullopt;
  // An entry whose time is malformed or has no zone counts as unreadable too, for it has no
  // certain place in time.
  std::optional<long long> when = entry ? EntryMilliseconds(*entry) : std::nullopt;
  if (!when) {
    // A blank line is no damage, only nothing.
    if (!line || line->find_first_not_of(" \t\r") != std::string::npos) ++reading->unreadable;
    return;
  }
  if (!Matches(reading->query, *entry)) return;
  // JSON is the parsed entry written out again, not the line's own bytes.
  const std::string shown = reading->json
                                ? WithHiddenCharactersEscaped(JournalLine(*entry))
                                : ReadableJournalLine(*entry, LocalTimeText(*when)) + "\n";
  reading->printing = Print(shown);
}

long long NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Settles the query before looking for the journal, so a bad --since is refused even when there is
// none.
int RunJournal(const Invocation& invocation) {
  Reading reading;
  reading.json = invocation.json;
  if (!invocation.since.empty()) {
    reading.query.sinceMs = SinceMilliseconds(invocation.since, NowMilliseconds());
    if (!reading.query.sinceMs)
      return Complain(ExitUsage,
                      "--since takes a date or time such as 2026-12-15 or "
                      "\"2026-12-15 10:00\", or a span back from now such as 2h or 7d");
  }
  if (invocation.portGiven) reading.query.port = invocation.port;

  const std::string path = FindJournalFile().path;
  if (path.empty()) {
    Complain(ExitDone,
             "no changes yet: the journal has no place (neither BRENNICK_JOURNAL, "
             "XDG_STATE_HOME nor HOME is set)");
    return ExitDone;
  }
  bool found = false;
  for (const std::string& file : {path + ".1", path}) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) continue;
    found = true;
    // On Linux a folder can open as a stream and fail only when read, so the type is checked
    // first.
    if (!std::filesystem::is_regular_file(status) ||
        !ForEachLine(file, [&](const std::optional<std::string>& line) { Show(line, &reading); }))
      return Complain(ExitUsage, "cannot read the journal " + Printable(file));
  }
  if (!reading.printing) return ExitOutput;
  // Said only when neither file exists; one of the two is enough for a reading.
  if (!found) Complain(ExitDone, "no changes yet: there is no journal at " + Printable(path));
  if (reading.unreadable > 0)
    Complain(ExitDone, std::to_string(reading.unreadable) +
                           (reading.unreadable == 1 ? " line of the journal could not be read"
                                                    : " lines of the journal could not be read") +
                           " and " + (reading.unreadable == 1 ? "was" : "were") + " skipped");
  return ExitDone;
}
