// What one line of the change journal costs at its largest: the file near
// 10 MiB, opened for appending, locked, the line written in one write, the
// file closed; and the line that passes the limit and renames the file
// first. Beside each: one write of the same line to a file held open, the
// least that appending a line can cost.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/Figures.h"
#include "bench/PairedTiming.h"
#include "journal/JournalEntry.h"
#include "journal/JournalFile.h"

namespace {

namespace fs = std::filesystem;

const double TargetMs = 1.0;

std::string TypicalLine() {
  JournalEntry entry;
  entry.time = JournalTimeOf(std::chrono::system_clock::now());
  entry.user = "alice";
  entry.host = "studio3-desk";
  entry.program = WindowProgram;
  entry.port = "COM1";
  entry.device = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A5XK3RJT-if00-port0";
  entry.setting = "phone2";
  entry.oldValue = "ch3";
  entry.newValue = "ch5";
  entry.command = "WM 034A 0004!M2 05P!";
  return JournalLine(entry);
}

// Fills the journal with copies of `line` to exactly `size` bytes, the last
// line padded; not timed.
void FillTo(const std::string& path, size_t size, const std::string& line) {
  std::string block;
  while (block.size() < (1 << 20)) block += line;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  size_t written = 0;
  while (written + block.size() <= size) {
    out << block;
    written += block.size();
  }
  while (written + 2 * line.size() <= size) {
    out << line;
    written += line.size();
  }
  if (written < size) out << std::string(size - written - 1, ' ') << '\n';
  out.close();
  // A journal near its limit was written over hours and is on the disk; a
  // file still in the cache would have the rename wait for its writing out.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

void ReportAgainst(const std::string& name, const Pairs& pairs, const std::string& what) {
  Spread journal = SpreadOf(pairs.program_ms);
  Spread plain = SpreadOf(pairs.reference_ms);
  Figure figure;
  figure.name = name;
  figure.measured = Fixed(journal.median * 1000, 1) + " us";
  figure.reference = "one write to an open file " + Fixed(plain.median * 1000, 1) + " us";
  figure.ratio = Fixed(SpreadOf(pairs.ratios).median, 1);
  figure.spread = SpreadText(
      [&] {
        Spread us = journal;
        for (double* v : {&us.median, &us.p10, &us.p90, &us.min, &us.max}) *v *= 1000;
        return us;
      }(),
      1, "us");
  figure.target = "p90 < " + Fixed(TargetMs, 0) + " ms";
  figure.met = pairs.failures == 0 && journal.p90 < TargetMs;
  Report(figure);
  Note(name + ": " + what + "; reference " + SpreadText(plain, 4, "ms") + "; failed lines " +
       std::to_string(pairs.failures));
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = Argument(argc, argv, "--lines", 2000);
  const int rotations = Argument(argc, argv, "--rotations", 30);
  std::string pattern = (fs::temp_directory_path() / "brennick-journal-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;
  const JournalFile journal{(folder / "journal.jsonl").string(), false};
  const std::string plainPath = (folder / "plain.jsonl").string();
  const int plain = open(plainPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (plain < 0) return 1;
  const std::string line = TypicalLine();
  const size_t limit = JournalRotateBytes;
  std::string error;

  // Near the limit without passing it: each line is a plain append.
  Pairs appends;
  FillTo(journal.path, limit - 256 * 1024, line);
  for (int i = 0; i < lines; ++i) {
    if (fs::file_size(journal.path) + 2 * line.size() > limit)
      FillTo(journal.path, limit - 256 * 1024, line);
    bool ok = true;
    double ms = MillisecondsOf([&] { ok = AppendJournalLine(journal, line, &error); });
    double ref = MillisecondsOf(
        [&] { ok &= write(plain, line.data(), line.size()) == static_cast<ssize_t>(line.size()); });
    if (!ok) {
      ++appends.failures;
      continue;
    }
    appends.Add(ms, ref);
  }
  ReportAgainst("Journal line at 10 MiB (open, lock, one write, close)", appends,
                "file at " + Fixed((limit - 256 * 1024) / 1048576.0, 2) + " to 10.00 MiB, line " +
                    std::to_string(line.size()) + " bytes");

  // The line that passes the limit: the older rotation renamed aside, the
  // full file renamed, a new one begun, locked and written; then, the lock
  // let go, the older rotation deleted. Beside it: deleting a file of 10 MiB
  // alone, which is most of it on a disk that discards freed blocks.
  Pairs rotating;
  const std::string spare = (folder / "spare").string();
  FillTo(journal.path + ".1", limit, line);
  for (int i = 0; i < rotations; ++i) {
    FillTo(journal.path, limit - line.size() / 2, line);
    FillTo(spare, limit, line);
    bool ok = true;
    double ms = MillisecondsOf([&] { ok = AppendJournalLine(journal, line, &error); });
    double ref = MillisecondsOf([&] { ok &= unlink(spare.c_str()) == 0; });
    ok &= fs::file_size(journal.path) == line.size() &&
          fs::file_size(journal.path + ".1") > limit / 2;
    if (!ok) {
      ++rotating.failures;
      continue;
    }
    rotating.Add(ms, ref);
  }
  {
    Spread line_ms = SpreadOf(rotating.program_ms);
    Spread delete_ms = SpreadOf(rotating.reference_ms);
    Figure figure;
    figure.name = "Journal line that renames the full file";
    figure.measured = Fixed(line_ms.median, 2) + " ms";
    figure.reference = "deleting a 10 MiB file " + Fixed(delete_ms.median, 2) + " ms";
    figure.ratio = Fixed(SpreadOf(rotating.ratios).median, 2);
    figure.spread = SpreadText(line_ms, 2, "ms");
    figure.target = "none (once per 10 MiB)";
    Report(figure);
    Note(figure.name +
         ": the older .1 renamed aside, the full file renamed to .1, a new one "
         "begun and written under the lock, then the older .1 deleted; deleting alone " +
         SpreadText(delete_ms, 2, "ms") + "; failed lines " + std::to_string(rotating.failures));
  }
  if (!error.empty()) Note("last journal error: " + error);

  close(plain);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
