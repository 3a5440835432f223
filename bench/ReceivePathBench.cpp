// The receive path in the terminal view: short lines sent as fast as the
// pseudo-terminal carries them, each framed by the receive thread, handed to
// the main thread and appended to the memo, none lost.
//
// The window runs in-process with the terminal view open (its own button
// clicked); one stand-in console floods it. The reference reader drains the
// same flood from a second console and only counts carriage returns: how
// fast the pseudo-terminal itself carries the lines. The two take turns.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchWindow.h"
#include "bench/Figures.h"
#include "bench/RawPtyReader.h"
#include "platform/vcl/UserInput.h"
#include "sim/ConsoleSim.h"
#include "tests/support/EventPump.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Ten times what a 38400-baud wire carries as one-character lines.
const double LinesPerSecondTarget = 38400;

std::string NumberedLine(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "L%06d", n);
  return text;
}

std::string Flood(int lines) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(lines) * 8);
  for (int n = 1; n <= lines; ++n) bytes += NumberedLine(n) + "\r";
  return bytes;
}

// Stands in front of the memo's own lines for the length of one run: every
// line still goes to the memo, and the moment the last one arrives is kept,
// without reading the memo back while the lines flow.
class CountedLines : public TStrings {
 public:
  CountedLines(TStrings* memo, int expected) : memo_(memo), expected_(expected) {}

  int GetCount() const override { return memo_->GetCount(); }
  String Get(int index) const override { return memo_->Get(index); }
  void Add(const String& text) override {
    memo_->Add(text);
    ++added_;
    if (updating_ == 0) MarkWhenComplete();
  }
  void Clear() override { memo_->Clear(); }
  // Lines added in one update are shown at its end.
  void BeginUpdate() override {
    memo_->BeginUpdate();
    ++updating_;
  }
  void EndUpdate() override {
    memo_->EndUpdate();
    if (--updating_ == 0) MarkWhenComplete();
  }

  int Added() const { return added_; }
  Clock::time_point LastAt() const { return last_at_; }

 private:
  TStrings* memo_;
  int expected_;
  int added_ = 0;
  Clock::time_point last_at_;
  int updating_ = 0;

  void MarkWhenComplete() {
    if (added_ >= expected_ && last_at_ == Clock::time_point()) last_at_ = Clock::now();
  }
};

struct ProgramRun {
  double lines_per_second = 0;
  bool complete = false;
  std::string problem;
};

ProgramRun FloodTheTerminal(TForm1* form, sim::ConsoleSim& console, int lines,
                            const std::string& flood) {
  ProgramRun run;
  form->Memo1->Clear();
  TStrings* memo_lines = form->Memo1->Lines;
  CountedLines counted(memo_lines, lines);
  form->Memo1->Lines = &counted;

  Clock::time_point start = Clock::now();
  console.SendBytes(flood);
  bool all = PumpUntil([&] { return counted.Added() >= lines; }, 60s);
  // Whatever else comes in a moment more would be a fault too.
  PumpFor(50ms);
  form->Memo1->Lines = memo_lines;

  if (!all) {
    run.problem = "only " + std::to_string(counted.Added()) + " lines arrived";
    return run;
  }
  double seconds = std::chrono::duration<double>(counted.LastAt() - start).count();
  run.lines_per_second = lines / seconds;
  int shown = memo_lines->Count;
  std::string first = memo_lines->Strings[0].str();
  std::string last = memo_lines->Strings[shown - 1].str();
  if (shown != lines || first != NumberedLine(1) || last != NumberedLine(lines)) {
    run.problem = "memo holds " + std::to_string(shown) + " lines, first " + first + ", last " + last;
    return run;
  }
  run.complete = true;
  return run;
}

double DrainFlood(RawPtyReader& reader, sim::ConsoleSim& console, int lines,
                  const std::string& flood) {
  Clock::time_point start = Clock::now();
  console.SendBytes(flood);
  if (!reader.ReadLines(static_cast<size_t>(lines), 60s)) return 0;
  return lines / std::chrono::duration<double>(Clock::now() - start).count();
}

// The floor that the class library sets: a thread that hands the main
// thread one empty call after another through Synchronize, as the receive
// thread hands over each line.
class EmptyCalls : public TThread {
 public:
  explicit EmptyCalls(int calls) : TThread(true), calls_(calls) { Resume(); }
  ~EmptyCalls() override { WaitFor(); }
  int Served() const { return served_; }

 protected:
  void Execute() override {
    for (int i = 0; i < calls_; ++i) Synchronize([this] { ++served_; });
  }

 private:
  int calls_;
  int served_ = 0;  // main thread only
};

double SynchronizeCallsPerSecond(int calls) {
  Clock::time_point start = Clock::now();
  EmptyCalls thread(calls);
  if (!PumpUntil([&] { return thread.Served() >= calls; }, 60s)) return 0;
  return calls / std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = Argument(argc, argv, "--lines", 20000);
  const int runs = Argument(argc, argv, "--runs", 5);
  StartApplication();

  SideBySide line;
  if (!line.Open("receive path bench")) return 1;
  sim::ConsoleSim& program_console = line.program_console;
  sim::ConsoleSim& reference_console = line.reference_console;
  BenchWindow& window = line.Window();
  RawPtyReader& reference = line.Reference();
  TForm1* form = window.Form();
  ClickControl(form->bTerminal);
  if (!form->Memo1->Visible) {
    std::fprintf(stderr, "receive path bench: the terminal view did not open\n");
    return 1;
  }

  const std::string flood = Flood(lines);
  std::vector<double> program_rates;
  std::vector<double> reference_rates;
  std::vector<double> ratios;
  std::string problems;
  for (int i = 0; i < runs; ++i) {
    ProgramRun run = FloodTheTerminal(form, program_console, lines, flood);
    double reference_rate = DrainFlood(reference, reference_console, lines, flood);
    if (!run.complete || reference_rate <= 0) {
      problems += " run " + std::to_string(i + 1) + ": " +
                  (run.complete ? std::string("the reference lost lines") : run.problem) + ";";
      continue;
    }
    program_rates.push_back(run.lines_per_second);
    reference_rates.push_back(reference_rate);
    ratios.push_back(run.lines_per_second / reference_rate);
  }

  Spread program = SpreadOf(program_rates);
  Spread pty = SpreadOf(reference_rates);
  Figure figure;
  figure.name = "Terminal view receive path, " + std::to_string(lines) + " lines (in-process)";
  figure.measured = Fixed(program.median, 0) + " lines/s";
  figure.reference = "raw pty drain " + Fixed(pty.median, 0) + " lines/s";
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.3g", SpreadOf(ratios).median);
  figure.ratio = ratio;
  figure.spread = "program " + SpreadText(program, 0, "lines/s");
  figure.target = ">= " + Fixed(LinesPerSecondTarget, 0) + " lines/s, none lost";
  figure.met = problems.empty() && program.median >= LinesPerSecondTarget;
  Report(figure);
  Note(figure.name + ": reference " + SpreadText(pty, 0, "lines/s") +
       (problems.empty() ? "; every run showed all lines, first and last in place"
                         : "; incomplete runs:" + problems));

  // Where the time goes: the same flood with the memo hidden (lines are
  // still appended, nothing is painted), and the bare hand-over.
  form->Memo1->Visible = false;
  std::vector<double> hidden_rates;
  std::vector<double> synchronize_rates;
  for (int i = 0; i < runs; ++i) {
    ProgramRun hidden = FloodTheTerminal(form, program_console, lines, flood);
    if (hidden.complete) hidden_rates.push_back(hidden.lines_per_second);
    synchronize_rates.push_back(SynchronizeCallsPerSecond(lines));
  }
  form->Memo1->Visible = true;
  Note("Where the receive path's time goes: memo hidden (appended, not painted) " +
       SpreadText(SpreadOf(hidden_rates), 0, "lines/s") + "; empty Synchronize calls alone " +
       SpreadText(SpreadOf(synchronize_rates), 0, "calls/s"));

  program_console.Stop();
  reference_console.Stop();
  return 0;
}
