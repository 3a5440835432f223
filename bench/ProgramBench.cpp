// The real program on a virtual display, as the engineer runs it: how long
// it takes to show its window (and that it always does), how long it takes
// to end once asked to close in each state of the link, how much processor
// time it uses while it polls the console, while the terminal view waits
// and while it shows lines that arrive unasked, and how much memory it holds
// once the terminal has shown 2,000,000 lines.
//
// The stand-in consoles run in this process, so that the benchmark can
// flood the line at the moment it chooses. The references are windows of
// the same class library, started and measured the same way: an empty one;
// one with the program's two timers and its poll of the fader, done with a
// plain poll reader; and one that passes arriving lines through the same
// threads to a memo.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/Figures.h"
#include "bench/NumberedFlood.h"
#include "bench/ProcessorShare.h"
#include "sim/ConsoleSim.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ControlPlaces.h"
#include "tests/support/ProcessUsage.h"
#include "tests/support/ScreenUser.h"
#include "tests/support/ShownWindows.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* const Program = BRENNICK_SETUP_PROGRAM;
const char* const ReferenceProgram = BRENNICK_REFERENCE_WINDOW;
const char* const ProgramTitle = "Brennick Console Setup";
const char* const ReferenceTitle = "Brennick Bench Reference";

// The second item of the "COMPort" menu.
const int Com2Item = 1;

const double PollingTargetPercent = 1.0;
// Against a reference that does the same work the least way.
const double FloorRatioTarget = 1.2;
const double StartUpRatioTarget = 1.1;
const int Slices = 6;
const int UnaskedEveryMs = 100;
const double TerminalTargetPercent = 0.2;
const double CloseTargetMs = 300;
const long PeakMemoryTargetMiB = 100;

struct Options {
  int seconds = 60;
  int startup_runs = 50;
  int close_runs = 5;
  int lines = 2000000;
};

size_t CountSoFar(const sim::ConsoleSim& console, const std::string& command) {
  std::vector<std::string> commands = console.CommandsSoFar();
  return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
}

size_t PollsSoFar(const sim::ConsoleSim& console) { return CountSoFar(console, "RM 038C!"); }

// Waits until the console has had `command` more often than `before`.
bool WaitForMore(const sim::ConsoleSim& console, const std::string& command, size_t before) {
  Clock::time_point deadline = Clock::now() + 20s;
  while (CountSoFar(console, command) <= before) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

sim::Misbehaviour Silent() {
  sim::Misbehaviour m;
  m.silent = true;
  return m;
}

class Bench {
 public:
  Bench(Options options, fs::path folder, std::string display)
      : options_(options), folder_(std::move(folder)), display_(std::move(display)) {}

  bool StartConsole() {
    if (!console_.Start() || !reference_console_.Start()) return false;
    // COM1 is the stand-in console; the others lead nowhere, so the machine's
    // own serial ports are never opened.
    setenv("BRENNICK_COM1", console_.SlavePath().c_str(), 1);
    setenv("BRENNICK_JOURNAL", (folder_ / "journal.jsonl").c_str(), 1);
    for (int n = 2; n <= 4; ++n) {
      std::string name = "BRENNICK_COM" + std::to_string(n);
      setenv(name.c_str(), (folder_ / ("COM" + std::to_string(n) + "-missing")).c_str(), 1);
    }
    return true;
  }

  // The program's start-up in turns with an empty window's and with a
  // window's that shows one line of text: the text sets up the fonts
  // (fontconfig's files, a FreeType face), which any window with text pays.
  void MeasureStartUp() {
    std::vector<double> program_ms;
    std::vector<double> reference_ms;
    std::vector<double> labelled_ms;
    std::vector<double> ratios;
    std::vector<double> labelled_ratios;
    long program_kb = 0;
    long reference_kb = 0;
    long labelled_kb = 0;
    std::string failures;
    for (int i = 0; i < options_.startup_runs; ++i) {
      std::string why;
      double reference = StartUpOnce({ReferenceProgram}, ReferenceTitle, &reference_kb, &why);
      double labelled = reference < 0 ? -1
                                      : StartUpOnce({ReferenceProgram, "--label"}, ReferenceTitle,
                                                    &labelled_kb, &why);
      double program = labelled < 0 ? -1 : StartUpOnce({Program}, ProgramTitle, &program_kb, &why);
      if (program < 0 || labelled < 0 || reference < 0) {
        failures += " run " + std::to_string(i + 1) + " (" +
                    (program < 0 && labelled >= 0 ? ProgramTitle : ReferenceTitle) + ": " + why +
                    ")";
        continue;
      }
      program_ms.push_back(program);
      reference_ms.push_back(reference);
      labelled_ms.push_back(labelled);
      ratios.push_back(program / reference);
      labelled_ratios.push_back(program / labelled);
    }
    Spread program = SpreadOf(program_ms);
    Spread reference = SpreadOf(reference_ms);
    Spread labelled = SpreadOf(labelled_ms);
    Figure figure;
    figure.name = "Start-up, exec to window shown (real program)";
    figure.measured = Fixed(program.median, 0) + " ms";
    figure.reference = "empty window " + Fixed(reference.median, 0) + " ms";
    figure.ratio = Fixed(SpreadOf(ratios).median, 2);
    figure.spread = "program " + SpreadText(program, 0, "ms");
    figure.target = "every window shown, " + std::to_string(options_.startup_runs) + " runs";
    figure.met = failures.empty();
    Report(figure);
    Note(figure.name + ": reference " + SpreadText(reference, 0, "ms") +
         "; peak memory when shown: program " + std::to_string(program_kb) + " kB, empty window " +
         std::to_string(reference_kb) + " kB, window with a line of text " +
         std::to_string(labelled_kb) + " kB; " +
         (failures.empty() ? "every window appeared" : "no window within 20 s in" + failures) +
         "; each wait is one X connection that hears of every mapped window");

    Figure text;
    text.name = "Start-up beside a window with one line of text (real program)";
    text.measured = Fixed(program.median, 0) + " ms";
    text.reference = "window with a line of text " + Fixed(labelled.median, 0) + " ms";
    text.ratio = Fixed(SpreadOf(labelled_ratios).median, 2);
    text.spread = "ratio " + SpreadText(SpreadOf(labelled_ratios), 2, "");
    text.target = "ratio <= " + Fixed(StartUpRatioTarget, 1);
    text.met = failures.empty() && SpreadOf(labelled_ratios).median <= StartUpRatioTarget;
    Report(text);
    Note(text.name + ": the line of text alone costs the empty window " +
         Fixed(labelled.median - reference.median, 0) + " ms (" + SpreadText(labelled, 0, "ms") +
         "): the fonts' set-up, which the program's first text pays as well");
  }

  // From the close request (SIGTERM, as a desktop closes a window; the close
  // box takes the same path) to the end of the process, in each state the
  // window may be in when it comes, beside an empty window that closes.
  void MeasureClosing() {
    std::vector<double> reference_ms;
    for (int i = 0; i < options_.close_runs; ++i) {
      ChildProcess reference;
      if (!reference.Start({ReferenceProgram}, folder_, (folder_ / "close.log").string()) ||
          WaitUntilShown(display_, reference.Pid(), ReferenceTitle, Clock::now(), 20s).count() < 0)
        continue;
      std::this_thread::sleep_for(300ms);
      if (auto stopped = reference.Stop()) reference_ms.push_back(stopped->count());
    }
    double reference = SpreadOf(reference_ms).median;

    struct State {
      const char* what;
      sim::Misbehaviour misbehaviour;
      // Brings the shown program into the state; false when it did not get there.
      std::function<bool(ScreenUser& user, pid_t pid)> reach;
    };
    const State states[] = {
        {"polling, between two polls",
         {},
         [this](ScreenUser&, pid_t) {
           if (!WaitForMore(console_, "RM 038C!", PollsSoFar(console_))) return false;
           std::this_thread::sleep_for(100ms);
           return true;
         }},
        {"read-back from a silent console", Silent(),
         [this](ScreenUser&, pid_t) {
           return WaitForMore(console_, "RM 033B!", CountSoFar(console_, "RM 033B!"));
         }},
        {"poll waiting for a reply 1 s late",
         {},
         [this](ScreenUser&, pid_t) {
           if (!WaitForMore(console_, "RM 038C!", PollsSoFar(console_))) return false;
           sim::Misbehaviour late;
           late.reply_delay_ms = 1000;
           console_.SetMisbehaviour(late);
           return WaitForMore(console_, "RM 038C!", PollsSoFar(console_));
         }},
        {"port choice put off by a waiting read", Silent(),
         [this](ScreenUser& user, pid_t pid) {
           if (!WaitForMore(console_, "RM 033B!", CountSoFar(console_, "RM 033B!"))) return false;
           return user.FindMainWindow(pid) &&
                  user.ChooseFromMenu(place::ComPortMenu, Com2Item, place::PortMenu);
         }},
    };
    for (const State& state : states) {
      std::vector<double> program_ms;
      int missed = 0;
      for (int i = 0; i < options_.close_runs; ++i) {
        console_.SetMisbehaviour(state.misbehaviour);
        ChildProcess program;
        ScreenUser user = User();
        if (!program.Start({Program}, folder_, (folder_ / "close.log").string()) ||
            WaitUntilShown(display_, program.Pid(), ProgramTitle, Clock::now(), 20s).count() < 0 ||
            !state.reach(user, program.Pid())) {
          ++missed;
          continue;
        }
        if (auto stopped = program.Stop())
          program_ms.push_back(stopped->count());
        else
          ++missed;
      }
      console_.SetMisbehaviour({});
      Spread program = SpreadOf(program_ms);
      Figure figure;
      figure.name = std::string("Close request to exit, ") + state.what + " (real program)";
      figure.measured = Fixed(program.median, 0) + " ms";
      figure.reference = "empty window " + Fixed(reference, 0) + " ms";
      figure.ratio = reference > 0 ? Fixed(program.median / reference, 2) : "-";
      figure.spread = SpreadText(program, 0, "ms");
      figure.target = "< " + Fixed(CloseTargetMs, 0) + " ms";
      figure.met = missed == 0 && !program_ms.empty() && program.median < CloseTargetMs;
      Report(figure);
      if (missed > 0)
        Note(figure.name + ": " + std::to_string(missed) +
             " runs did not reach the state or did not end within 10 s");
    }
    Note("Close request to exit: the empty window " + SpreadText(SpreadOf(reference_ms), 0, "ms"));
  }

  // One run of the polling program, then of the terminal view, quiet and
  // with lines arriving unasked, then the flood: the same process
  // throughout, as an engineer's session goes. Beside it the references: an
  // empty window, and one that does the same work the least way on a
  // console of its own.
  bool MeasureSession() {
    ChildProcess program;
    ChildProcess reference;
    ChildProcess poller;
    if (!program.Start({Program}, folder_, (folder_ / "program.log").string()) ||
        !reference.Start({ReferenceProgram}, folder_, (folder_ / "reference.log").string()) ||
        !poller.Start({ReferenceProgram, "--poll", reference_console_.SlavePath()}, folder_,
                      (folder_ / "poller.log").string()))
      return Fail("the programs did not start");
    ScreenUser user = User();
    if (!user.FindMainWindow(program.Pid()) || !ReferenceShown(reference) ||
        !ReferenceShown(poller))
      return Fail("no window appeared");

    // The first tick connects about a second after start; polling follows.
    std::this_thread::sleep_for(2500ms);
    if (PollsSoFar(console_) == 0) return Fail("the program does not poll the console");
    if (PollsSoFar(reference_console_) == 0) return Fail("the reference does not poll its console");
    MeasurePolling(program, reference, poller);
    poller.Stop();

    user.Click(place::TerminalButton);
    std::this_thread::sleep_for(1000ms);
    size_t polls = PollsSoFar(console_);
    std::this_thread::sleep_for(1000ms);
    if (PollsSoFar(console_) != polls)
      return Fail("the terminal view did not open (polling goes on)");
    MeasureProcessorTime(program, reference, "terminal view, nothing arriving",
                         TerminalTargetPercent, false);

    ChildProcess receiver;
    if (!receiver.Start({ReferenceProgram, "--receive", reference_console_.SlavePath()}, folder_,
                        (folder_ / "receiver.log").string()) ||
        !ReferenceShown(receiver))
      return Fail("the receiving reference did not start");
    MeasureReceivePath(program, receiver);
    receiver.Stop();

    MeasureFlood(program, user);
    return true;
  }

 private:
  // Exec to window shown, in ms; -1 when it did not show. `peak_kb` gets the
  // process's peak memory at that moment.
  double StartUpOnce(const std::vector<std::string>& argv, const char* title, long* peak_kb,
                     std::string* why) {
    ChildProcess child;
    fs::path log = folder_ / "startup.log";
    fs::remove(log);
    Clock::time_point start = Clock::now();
    if (!child.Start(argv, folder_, log.string())) return -1;
    double ms = WaitUntilShown(display_, child.Pid(), title, start, 20s).count();
    if (ms >= 0) *peak_kb = StatusNumber(child.Pid(), "VmHWM");
    if (ms < 0)
      *why = (child.Running() ? "running, " : "ended, ") + WindowsOf(display_, child.Pid()) + ", " +
             LastLineOf(log);
    child.Stop();
    return ms;
  }

  // The last line that the program wrote, to tell why it showed no window.
  static std::string LastLineOf(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    std::string last = "nothing written";
    while (std::getline(in, line))
      if (!line.empty() && line.find("XDG_RUNTIME_DIR") == std::string::npos) last = line;
    return "\"" + last + "\"";
  }

  bool ReferenceShown(ChildProcess& reference) {
    return WaitUntilShown(display_, reference.Pid(), ReferenceTitle, Clock::now(), 20s).count() >=
           0;
  }

  std::vector<ProcessorShare> Watch(const std::vector<pid_t>& pids, double* wall) {
    return WatchProcessorShares(pids, options_.seconds, Slices, wall);
  }

  // The program's share of a core beside an empty window's, against a share
  // of its own.
  void ReportAbsolute(const std::string& what, const ProcessorShare& program,
                      const ProcessorShare& empty, double target_percent, bool polled_as_expected,
                      double wall, const std::string& detail) {
    Figure figure;
    figure.name = "Processor time, " + what + " (real program)";
    figure.measured = Fixed(program.percent, 3) + " % of a core";
    figure.reference = "empty window " + Fixed(empty.percent, 3) + " %";
    figure.ratio = "-";
    figure.spread = SliceSpread(program);
    figure.target =
        "<= " + Fixed(target_percent, 1) + " % over " + std::to_string(options_.seconds) + " s";
    figure.met = polled_as_expected && program.percent <= target_percent;
    Report(figure);
    Note(figure.name + ": " + Fixed(wall, 1) + " s measured, " + detail +
         "; /proc counts in steps of " + Fixed(ClockTickSeconds() * 1000, 0) + " ms, " +
         Fixed(100.0 * ClockTickSeconds() / wall, 3) +
         " % of this window; the scheduler's own count of the program's threads: " +
         Fixed(program.scheduled_percent, 3) + " %");
  }

  // The program's share beside a reference that does the same work the
  // least way, against a ratio; taken from the scheduler's count, which a
  // share of a few tenths of a per cent needs.
  void ReportAgainstFloor(const std::string& what, const ProcessorShare& program,
                          const std::string& floor_name, const ProcessorShare& floor,
                          bool as_expected, const std::string& detail) {
    const double ratio = program.scheduled_percent / floor.scheduled_percent;
    Figure figure;
    figure.name = "Processor time, " + what + " (real program)";
    figure.measured = Fixed(program.scheduled_percent, 3) + " % of a core";
    figure.reference = floor_name + " " + Fixed(floor.scheduled_percent, 3) + " %";
    figure.ratio = Fixed(ratio, 2);
    figure.spread = SliceSpread(program);
    figure.target = "ratio <= " + Fixed(FloorRatioTarget, 1);
    figure.met = as_expected && floor.scheduled_percent > 0 && ratio <= FloorRatioTarget;
    Report(figure);
    Note(figure.name + ": " + detail + "; from /proc/PID/stat the program " +
         Fixed(program.percent, 3) + " %, the reference " + Fixed(floor.percent, 3) + " %");
  }

  std::string SliceSpread(const ProcessorShare& share) const {
    return "per " + Fixed(options_.seconds / static_cast<double>(Slices), 0) + " s slice " +
           SpreadText(SpreadOf(share.slice_percent), 3, "%");
  }

  void MeasureProcessorTime(ChildProcess& program, ChildProcess& reference, const std::string& what,
                            double target_percent, bool expect_polls) {
    const size_t polls_before = PollsSoFar(console_);
    double wall = 0;
    const auto shares = Watch({program.Pid(), reference.Pid()}, &wall);
    const size_t polls = PollsSoFar(console_) - polls_before;
    ReportAbsolute(what, shares[0], shares[1], target_percent,
                   expect_polls ? polls > 0 : polls == 0, wall,
                   std::to_string(polls) + " fader reads on the line");
  }

  // The seed's design keeps its 100 ms timer ticking as long as the window
  // lives, so the floor of polling is no idle window but one with the same
  // timers and the same poll.
  void MeasurePolling(ChildProcess& program, ChildProcess& reference, ChildProcess& poller) {
    const size_t polls_before = PollsSoFar(console_);
    const size_t reference_polls_before = PollsSoFar(reference_console_);
    double wall = 0;
    const auto shares = Watch({program.Pid(), reference.Pid(), poller.Pid()}, &wall);
    const size_t polls = PollsSoFar(console_) - polls_before;
    const size_t reference_polls = PollsSoFar(reference_console_) - reference_polls_before;
    const std::string detail = std::to_string(polls) + " fader reads of the program's, " +
                               std::to_string(reference_polls) + " of the reference's on the line";
    ReportAbsolute("polling every 300 ms", shares[0], shares[1], PollingTargetPercent, polls > 0,
                   wall, detail);
    ReportAgainstFloor(
        "polling every 300 ms, against the same timers and poll", shares[0],
        "window with the same timers and poll", shares[2], polls > 0 && reference_polls > 0,
        detail + "; wake-ups per poll: the program " +
            Fixed(static_cast<double>(shares[0].switches) / std::max<size_t>(polls, 1), 1) +
            ", the reference " +
            Fixed(static_cast<double>(shares[2].switches) / std::max<size_t>(reference_polls, 1),
                  1));
  }

  // Lines that the console sends unasked, ten a second, shown in the
  // terminal view, beside a reference that passes them through the same
  // threads to a memo of its own.
  void MeasureReceivePath(ChildProcess& program, ChildProcess& receiver) {
    sim::Misbehaviour unasked;
    unasked.unasked_every_ms = UnaskedEveryMs;
    console_.SetMisbehaviour(unasked);
    reference_console_.SetMisbehaviour(unasked);
    std::this_thread::sleep_for(1s);
    const size_t polls_before = PollsSoFar(console_);
    double wall = 0;
    const auto shares = Watch({program.Pid(), receiver.Pid()}, &wall);
    const bool terminal_stayed = PollsSoFar(console_) == polls_before;
    console_.SetMisbehaviour({});
    reference_console_.SetMisbehaviour({});
    const double lines = wall * 1000.0 / UnaskedEveryMs;
    ReportAgainstFloor(
        "terminal view, 10 unasked lines a second", shares[0], "reader with the same hand-offs",
        shares[1], terminal_stayed,
        Fixed(lines, 0) + " lines in " + Fixed(wall, 1) + " s; wake-ups per line: the program " +
            Fixed(static_cast<double>(shares[0].switches) / lines, 2) + ", the reference " +
            Fixed(static_cast<double>(shares[1].switches) / lines, 2));
  }

  void MeasureFlood(ChildProcess& program, ScreenUser& user) {
    long before_kb = StatusNumber(program.Pid(), "VmHWM");
    Clock::time_point start = Clock::now();
    NumberedFlood flood(console_, 1, options_.lines);
    // Shown once every line is on the line and the program has been idle
    // for a second: nothing is left for it then.
    double cpu = ProcessorSeconds(program.Pid());
    Clock::time_point last_busy = Clock::now();
    bool all_sent = false;
    while (Clock::now() - start < 600s) {
      all_sent = flood.TopUp() && console_.PendingOutput() == 0;
      if (all_sent && Clock::now() - last_busy >= 1s) break;
      std::this_thread::sleep_for(all_sent ? 100ms : 10ms);
      double now_cpu = ProcessorSeconds(program.Pid());
      if (now_cpu != cpu || !all_sent) last_busy = Clock::now();
      cpu = now_cpu;
    }
    double seconds = std::chrono::duration<double>(last_busy - start).count();
    long after_kb = StatusNumber(program.Pid(), "VmHWM");
    long rss_kb = StatusNumber(program.Pid(), "VmRSS");

    // Enter in the memo sends its last line: the console's log shows what
    // the memo ends with.
    const std::string line = "?" + NumberedLine(options_.lines);
    user.Click(place::Memo);
    user.Key("Return");
    bool last_line_shown = false;
    std::string memo_ends_with = "nothing within 120 s";
    Clock::time_point asked = Clock::now();
    while (Clock::now() - asked < 120s) {
      std::vector<std::string> log = console_.CommandsSoFar();
      if (!log.empty() && log.back().rfind("?L", 0) == 0) {
        memo_ends_with = log.back().substr(1);
        last_line_shown = log.back() == line;
        break;
      }
      std::this_thread::sleep_for(100ms);
    }
    double answer_seconds = std::chrono::duration<double>(Clock::now() - asked).count();
    if (!last_line_shown) {
      std::vector<std::string> log = console_.CommandsSoFar();
      memo_ends_with +=
          "; the console's log ends with " + (log.empty() ? std::string("nothing") : log.back());
    }

    Figure figure;
    figure.name =
        "Peak memory after " + std::to_string(options_.lines) + " lines shown (real program)";
    figure.measured = std::to_string(after_kb / 1024) + " MiB";
    figure.reference = "same process before the lines " + std::to_string(before_kb / 1024) + " MiB";
    figure.ratio = Fixed(static_cast<double>(after_kb) / static_cast<double>(before_kb), 2);
    figure.spread = "one run; VmRSS afterwards " + std::to_string(rss_kb / 1024) + " MiB";
    figure.target = "< " + std::to_string(PeakMemoryTargetMiB) + " MiB; last line shown";
    figure.met = last_line_shown && after_kb < PeakMemoryTargetMiB * 1024;
    Report(figure);
    Note(figure.name + ": the lines took about " + Fixed(seconds, 1) + " s (" +
         Fixed(options_.lines / std::max(seconds, 0.001), 0) +
         " lines/s, timed from the outside to " + "within 0.1 s); " +
         "Enter in the memo then sent its last line, " + memo_ends_with + ", after " +
         Fixed(answer_seconds, 1) + " s");
  }

  bool Fail(const std::string& why) {
    std::fprintf(stderr, "program bench: %s\n", why.c_str());
    return false;
  }

  ScreenUser User() const {
    return ScreenUser(display_, [](const std::string& what) {
      std::fprintf(stderr, "program bench: %s\n", what.c_str());
    });
  }

  Options options_;
  fs::path folder_;
  std::string display_;
  sim::ConsoleSim console_;
  // The console that the references poll and that sends them lines.
  sim::ConsoleSim reference_console_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  options.seconds = Argument(argc, argv, "--seconds", options.seconds);
  options.startup_runs = Argument(argc, argv, "--startup-runs", options.startup_runs);
  options.close_runs = Argument(argc, argv, "--close-runs", options.close_runs);
  options.lines = Argument(argc, argv, "--lines", options.lines);
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "program bench: needs an X display (scripts/bench starts one)\n");
    return 1;
  }
  // The real program draws on the X display, not offscreen.
  unsetenv("QT_QPA_PLATFORM");

  std::string pattern = (fs::temp_directory_path() / "brennick-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  fs::path folder = pattern;

  int status = 0;
  {
    Bench bench(options, folder, std::getenv("DISPLAY"));
    if (!bench.StartConsole()) {
      std::fprintf(stderr, "program bench: the stand-in console did not start\n");
      status = 1;
    } else {
      bench.MeasureStartUp();
      bench.MeasureClosing();
      if (!bench.MeasureSession()) status = 1;
    }
  }
  fs::remove_all(folder);
  return status;
}
