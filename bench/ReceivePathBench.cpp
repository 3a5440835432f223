// The terminal view as it fills: short lines sent as fast as the
// pseudo-terminal carries them, each framed by the receive thread, handed to
// the main thread and appended to the memo, none lost. The rate is taken at
// 10,000, 100,000 and 1,000,000 lines into the run (the memo keeps its
// newest 100,000); at each of these points Enter in the memo is timed until
// the last line is on the wire; at the end "Clear Terminal" empties the full
// memo.
//
// The window runs in-process with the terminal view open (its own button
// clicked); one stand-in console floods it. The reference reader drains the
// same floods from a second console and only counts carriage returns: how
// fast the pseudo-terminal itself carries the lines. For Enter it writes the
// same line raw, the least that a line on the wire costs. The two take
// turns.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchWindow.h"
#include "bench/Figures.h"
#include "bench/NumberedFlood.h"
#include "platform/vcl/UserInput.h"
#include "sim/ConsoleSim.h"
#include "tests/support/EventPump.h"
#include "tests/support/PtyPeer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Ten times what a 38400-baud wire carries as one-character lines.
const double LinesPerSecondTarget = 38400;
// A full memo takes lines at least half as fast as an empty one.
const double FullToEmptyTarget = 0.5;
const double EnterTargetMs = 20;
// Below what a person notices as a delay.
const double ClearTargetMs = 100;
// The rate at a point of the run is taken over the lines just before it.
const int RateWindow = 5000;

// The pseudo-terminal's own rate is the same for any length of flood.
const int ReferenceLines = 100000;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Stands in front of the memo's own lines: every line still goes to the
// memo, and the moments at which chosen numbers of lines had been shown are
// kept, without reading the memo back while the lines flow.
class CountedLines : public TStrings {
 public:
  explicit CountedLines(TStrings* memo) : memo_(memo) {}

  int GetCount() const override { return memo_->GetCount(); }
  String Get(int index) const override { return memo_->Get(index); }
  void Add(const String& text) override {
    memo_->Add(text);
    ++added_;
    if (updating_ == 0) MarkShown();
  }
  void Clear() override { memo_->Clear(); }
  // Lines added in one update are shown at its end.
  void BeginUpdate() override {
    memo_->BeginUpdate();
    ++updating_;
  }
  void EndUpdate() override {
    memo_->EndUpdate();
    if (--updating_ == 0) MarkShown();
  }

  TStrings* Memo() const { return memo_; }
  int Added() const { return added_; }
  void WatchFor(int lines) { shown_at_[lines] = Clock::time_point(); }
  Clock::time_point ShownAt(int lines) const { return shown_at_.at(lines); }

 private:
  void MarkShown() {
    for (auto& [lines, at] : shown_at_)
      if (lines <= added_ && at == Clock::time_point()) at = Clock::now();
  }

  TStrings* memo_;
  int added_ = 0;
  int updating_ = 0;
  std::map<int, Clock::time_point> shown_at_;
};

// What is measured at one point of the run, over all runs.
struct Point {
  int lines = 0;
  std::vector<double> rates;
  std::vector<double> reference_rates;
  std::vector<double> enter_ms;
  std::vector<double> reference_enter_ms;
};

// One run from an empty memo through every point, the program and the
// reference taking turns.
class TerminalRun {
 public:
  TerminalRun(SideBySide& line, TStrings* memo_lines)
      : line_(line), form_(line.Window().Form()), counted_(memo_lines) {
    form_->Memo1->Clear();
    form_->Memo1->Lines = &counted_;
  }
  ~TerminalRun() { form_->Memo1->Lines = counted_.Memo(); }

  // Floods the program until `lines` lines have been shown in all; the rate
  // over the last RateWindow of them, or 0 with the problem noted.
  double FloodTo(int lines) {
    counted_.WatchFor(lines - RateWindow);
    counted_.WatchFor(lines);
    NumberedFlood flood(line_.program_console, sent_ + 1, lines);
    sent_ = lines;
    if (!PumpUntil([&] { return flood.TopUp() && counted_.Added() >= lines; }, 300s)) {
      problem_ = "only " + std::to_string(counted_.Added()) + " of " + std::to_string(lines) +
                 " lines shown";
      return 0;
    }
    double seconds = std::chrono::duration<double>(counted_.ShownAt(lines) -
                                                   counted_.ShownAt(lines - RateWindow))
                         .count();
    return seconds > 0 ? RateWindow / seconds : 0;
  }

  double ReferenceFlood() {
    Clock::time_point start = Clock::now();
    NumberedFlood flood(line_.reference_console, 1, ReferenceLines);
    if (!flood.TopUp() || !line_.Reference().DrainLines(ReferenceLines, 60s)) return 0;
    return ReferenceLines / std::chrono::duration<double>(Clock::now() - start).count();
  }

  // One more line arrives and is shown; Enter then sends it. The time from
  // the key to the console's log of the line, or -1.
  double EnterOnce() {
    std::string last = NumberedLine(++sent_);
    line_.program_console.SendLine(last);
    if (!PumpUntil([&] { return counted_.Added() >= sent_; }, 10s))
      return Fail("the line before Enter never showed");
    Clock::time_point start = Clock::now();
    PressKey(form_->Memo1, UserKey::Enter);
    std::optional<std::string> logged = line_.program_console.WaitForCommand(5s);
    double ms = MsSince(start);
    if (logged != "?" + last)
      return Fail("Enter sent " + logged.value_or("nothing") + ", not " + last);
    return ms;
  }

  double ReferenceEnterOnce() {
    std::string last = NumberedLine(sent_);
    Clock::time_point start = Clock::now();
    if (!line_.Reference().Write(last + "\r")) return -1;
    std::optional<std::string> logged = line_.reference_console.WaitForCommand(5s);
    double ms = MsSince(start);
    return logged == "?" + last ? ms : -1;
  }

  // The memo ends with the newest lines in order, at least as many as it
  // keeps; Enter left an empty line after each line that it sent.
  bool HoldsTheNewestLines() {
    TStrings* memo = counted_.Memo();
    int count = memo->Count;
    std::vector<std::string> kept;
    for (int i = 0; i < count; ++i) {
      std::string text = memo->Strings[i].str();
      if (!text.empty()) kept.push_back(text);
    }
    if (count < std::min(sent_, TerminalLines) || kept.empty() ||
        kept.back() != NumberedLine(sent_))
      return Fail("memo holds " + std::to_string(count) + " lines, the last " +
                  (kept.empty() ? std::string("none") : kept.back()));
    int first = sent_ - static_cast<int>(kept.size()) + 1;
    for (size_t i = 0; i < kept.size(); ++i)
      if (kept[i] != NumberedLine(first + static_cast<int>(i)))
        return Fail("line " + kept[i] + " out of place, " +
                    NumberedLine(first + static_cast<int>(i)) + " expected");
    return true;
  }

  // "Clear Terminal" clicked, up to the memo painted empty.
  double Clear() {
    Clock::time_point start = Clock::now();
    ClickControl(form_->bClearMemo);
    Application->ProcessMessages();
    double ms = MsSince(start);
    return form_->Memo1->Lines->Count == 0 ? ms : Fail("the memo kept lines after Clear");
  }

  const std::string& Problem() const { return problem_; }

 private:
  double Fail(const std::string& why) {
    if (problem_.empty()) problem_ = why;
    return -1;
  }

  SideBySide& line_;
  TForm1* form_;
  CountedLines counted_;
  int sent_ = 0;
  std::string problem_;
};

void ReportRate(const Point& point, bool complete) {
  Spread program = SpreadOf(point.rates);
  Spread pty = SpreadOf(point.reference_rates);
  std::vector<double> ratios;
  for (size_t i = 0; i < point.rates.size(); ++i)
    ratios.push_back(point.rates[i] / point.reference_rates[i]);
  Figure figure;
  figure.name = "Lines shown per second at " + std::to_string(point.lines) +
                " lines into the run (in-process)";
  figure.measured = Fixed(program.median, 0) + " lines/s";
  figure.reference = "raw pty drain " + Fixed(pty.median, 0) + " lines/s";
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.3g", SpreadOf(ratios).median);
  figure.ratio = ratio;
  figure.spread = "program " + SpreadText(program, 0, "lines/s");
  figure.target = ">= " + Fixed(LinesPerSecondTarget, 0) + " lines/s, none lost";
  figure.met = complete && program.runs > 0 && program.median >= LinesPerSecondTarget;
  Report(figure);
  Note(figure.name + ": over the last " + std::to_string(RateWindow) +
       " lines before the point; reference " + SpreadText(pty, 0, "lines/s") + " over " +
       std::to_string(ReferenceLines) + " lines");
}

void ReportFullToEmpty(const Point& empty, const Point& full) {
  std::vector<double> ratios;
  for (size_t i = 0; i < std::min(empty.rates.size(), full.rates.size()); ++i)
    ratios.push_back(full.rates[i] / empty.rates[i]);
  Spread ratio = SpreadOf(ratios);
  Figure figure;
  figure.name = "Lines per second, full memo (" + std::to_string(full.lines) + " lines) / empty (" +
                std::to_string(empty.lines) + ")";
  figure.measured = Fixed(ratio.median, 2);
  figure.reference = "empty memo " + Fixed(SpreadOf(empty.rates).median, 0) + " lines/s";
  figure.ratio = Fixed(ratio.median, 2);
  figure.spread = "ratio " + SpreadText(ratio, 2, "");
  figure.target = ">= " + Fixed(FullToEmptyTarget, 1);
  figure.met = ratio.runs > 0 && ratio.median >= FullToEmptyTarget;
  Report(figure);
}

void ReportEnter(const Point& point) {
  Spread program = SpreadOf(point.enter_ms);
  Spread reference = SpreadOf(point.reference_enter_ms);
  Figure figure;
  figure.name = "Enter to the line on the wire, " + std::to_string(point.lines) +
                " lines received (in-process)";
  figure.measured = Fixed(program.median, 2) + " ms";
  figure.reference = "raw write " + Fixed(reference.median, 2) + " ms";
  figure.ratio = Fixed(program.median / reference.median, 2);
  figure.spread = "program " + SpreadText(program, 2, "ms");
  figure.target = "< " + Fixed(EnterTargetMs, 0) + " ms";
  figure.met = program.runs > 0 && program.median < EnterTargetMs;
  Report(figure);
  Note(figure.name +
       ": the key handled whole, the memo's new line included, until the console logged the "
       "line; reference " +
       SpreadText(reference, 2, "ms"));
}

void ReportClear(const std::vector<double>& full_ms, const std::vector<double>& empty_ms) {
  Spread full = SpreadOf(full_ms);
  Spread empty = SpreadOf(empty_ms);
  Figure figure;
  figure.name = "Clear Terminal on a full memo (in-process)";
  figure.measured = Fixed(full.median, 1) + " ms";
  figure.reference = "empty memo " + Fixed(empty.median, 1) + " ms";
  figure.ratio = Fixed(full.median / std::max(empty.median, 0.001), 1);
  figure.spread = "program " + SpreadText(full, 1, "ms");
  figure.target = "< " + Fixed(ClearTargetMs, 0) + " ms";
  figure.met = full.runs > 0 && full.median < ClearTargetMs;
  Report(figure);
}

// The floor that the class library sets: a thread that hands the main
// thread one empty call after another through Synchronize, as the receive
// thread hands over each batch of lines.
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
  const int lines = Argument(argc, argv, "--lines", 1000000);
  const int runs = Argument(argc, argv, "--runs", 3);
  const int enters = Argument(argc, argv, "--enters", 21);
  StartApplication();

  SideBySide line;
  if (!line.Open("receive path bench")) return 1;
  TForm1* form = line.Window().Form();
  ClickControl(form->bTerminal);
  if (!form->Memo1->Visible) {
    std::fprintf(stderr, "receive path bench: the terminal view did not open\n");
    return 1;
  }

  std::vector<Point> points;
  for (int at : {10000, 100000, lines})
    if (at <= lines && (points.empty() || at > points.back().lines)) {
      points.emplace_back();
      points.back().lines = at;
    }
  std::vector<double> clear_full_ms;
  std::vector<double> clear_empty_ms;
  std::string problems;
  TStrings* memo_lines = form->Memo1->Lines;
  for (int run = 1; run <= runs; ++run) {
    TerminalRun terminal(line, memo_lines);
    for (Point& point : points) {
      double rate = terminal.FloodTo(point.lines);
      double reference_rate = terminal.ReferenceFlood();
      if (rate <= 0 || reference_rate <= 0) break;
      point.rates.push_back(rate);
      point.reference_rates.push_back(reference_rate);
      for (int i = 0; i < enters; ++i) {
        double ms = terminal.EnterOnce();
        double reference_ms = terminal.ReferenceEnterOnce();
        if (ms < 0 || reference_ms < 0) break;
        point.enter_ms.push_back(ms);
        point.reference_enter_ms.push_back(reference_ms);
      }
    }
    if (terminal.Problem().empty() && terminal.HoldsTheNewestLines()) {
      clear_full_ms.push_back(terminal.Clear());
      clear_empty_ms.push_back(terminal.Clear());
    }
    if (!terminal.Problem().empty())
      problems += " run " + std::to_string(run) + ": " + terminal.Problem() + ";";
  }

  for (const Point& point : points) ReportRate(point, problems.empty());
  ReportFullToEmpty(points.front(), points.back());
  for (const Point& point : points) ReportEnter(point);
  ReportClear(clear_full_ms, clear_empty_ms);
  Note("Terminal view runs: " +
       (problems.empty()
            ? "every run showed all lines, the newest kept in order, and Enter sent the last"
            : "incomplete:" + problems));
  std::vector<double> synchronize_rates;
  for (int i = 0; i < 3; ++i) synchronize_rates.push_back(SynchronizeCallsPerSecond(20000));
  Note("Where the receive path's time goes: empty Synchronize calls alone " +
       SpreadText(SpreadOf(synchronize_rates), 0, "calls/s"));

  line.program_console.Stop();
  line.reference_console.Stop();
  return problems.empty() ? 0 : 1;
}
