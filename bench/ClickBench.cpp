// A click's command on the wire: from the click on a setting group to the
// stand-in console's receipt of its command, with the change journal near
// its 10 MiB, where a line costs the most; beside the same click with no
// journal to write (its file's folder is missing, so the attempt ends at
// once). The journal is written once the command is out, so the two must
// not differ.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchWindow.h"
#include "bench/Figures.h"
#include "bench/PairedTiming.h"
#include "console/CommandChannel.h"
#include "console/ConsoleSettings.h"
#include "journal/JournalFile.h"
#include "tests/support/EventPump.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const double RatioTarget = 1.1;

// Milliseconds from `clicked` to the receipt of the newest command, once the
// console has logged `count` entries; negative when it never did.
double WireMs(sim::ConsoleSim& console, size_t count, Clock::time_point clicked) {
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  while (console.CommandCount() < count) {
    if (Clock::now() > deadline) return -1;
    PumpFor(std::chrono::milliseconds(0));
  }
  // Nothing else goes to the console meanwhile: the newest entry is it.
  const Clock::time_point received = console.StartedAt() + console.LogSoFar().back().since_start;
  return std::chrono::duration<double, std::milli>(received - clicked).count();
}

void FillJournal(const std::string& path) {
  std::string block;
  const std::string filler =
      "{\"time\":\"2026-12-15T09:00:00.000+00:00\",\"setting\":\"ch1\",\"command\":\"MC 1-!\"}\n";
  while (block.size() < (1 << 20)) block += filler;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (size_t size = 0; size + block.size() < JournalRotateBytes - (1 << 20); size += block.size())
    out << block;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = Argument(argc, argv, "--pairs", 200);
  StartApplication();
  const std::string journal = (fs::current_path() / "journal.jsonl").string();
  const std::string noJournal = (fs::current_path() / "missing" / "journal.jsonl").string();
  FillJournal(journal);

  sim::ConsoleSim console;
  if (!console.Start()) return 1;
  BenchWindow window(console.SlavePath());
  if (!window.Connected()) return 1;
  TForm1* form = window.Form();
  form->Timer1->Enabled = false;
  // The group shows "Mic"; each click turns it over.
  Refreshing = 1;
  form->rgChan1Mic->ItemIndex = 0;
  Refreshing = 0;

  Pairs clicks;
  std::vector<double> handler_ms;
  for (int i = 0; i < pairs + 10; ++i) {
    // Whichever comes first turns the group over, the other turns it back.
    const int item = (i % 4 < 2) ? 1 : 0;
    double program = -1, reference = -1, handler = 0;
    // A click on "Line", then on "Mic": one command each.
    auto clickOn = [&](int chosen, double* wire) {
      const size_t before = console.CommandCount();
      const Clock::time_point clicked = Clock::now();
      form->rgChan1Mic->ItemIndex = chosen;  // runs the click handler, journal and all
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - clicked).count();
      *wire = WireMs(console, before + 1, clicked);
      return ms;
    };
    auto click = [&] {
      setenv("BRENNICK_JOURNAL", journal.c_str(), 1);
      handler = clickOn(item, &program);
    };
    auto alone = [&] {
      setenv("BRENNICK_JOURNAL", noJournal.c_str(), 1);
      clickOn(1 - item, &reference);
    };
    // Each goes first in every other pair: what follows the other's work
    // falls on both.
    if (i % 4 < 2) {
      click();
      alone();
    } else {
      alone();
      click();
    }
    if (i < 10) continue;  // warm-up
    if (program < 0 || reference < 0) {
      ++clicks.failures;
      continue;
    }
    clicks.Add(program, reference);
    handler_ms.push_back(handler);
    if (fs::file_size(journal) + 4096 > JournalRotateBytes) FillJournal(journal);
  }
  Spread program = SpreadOf(clicks.program_ms);
  Spread reference = SpreadOf(clicks.reference_ms);
  Spread ratio = SpreadOf(clicks.ratios);
  Figure figure;
  figure.name = "Click on a group to its command on the wire, journal on";
  figure.measured = Fixed(program.median * 1000, 1) + " us";
  figure.reference = "the same click, no journal " + Fixed(reference.median * 1000, 1) + " us";
  figure.ratio = Fixed(program.median / reference.median, 3);
  figure.spread = "ratio per pair " + SpreadText(ratio, 3, "");
  figure.target = "ratio of medians <= " + Fixed(RatioTarget, 1);
  figure.met = clicks.failures == 0 && program.median <= RatioTarget * reference.median;
  Report(figure);
  Note(figure.name + ": program " + SpreadText(program, 4, "ms") + "; reference " +
       SpreadText(reference, 4, "ms") + "; clicks without a command " +
       std::to_string(clicks.failures));
  Note("Click handler to its return, journal line included: " +
       SpreadText(SpreadOf(handler_ms), 3, "ms") + "; journal kept between 9 and 10 MiB");
  console.Stop();
  return 0;
}
