// The real program on a virtual display, soaked in the faults of a line in
// service, one kind of fault to a run of the program:
//  - the stand-in console vanishes and comes back, again and again;
//  - the serial device server (the real ser2net, with RFC 2217) is stopped
//    and started again, again and again;
//  - register reads are answered with garbage, cut short or late, mixed in
//    at random from a seed.
// For each it tells how many returns the program read back and polled again,
// the longest time from a return to its first read, the commands it sent
// that it should not have, and its memory, open descriptors and threads
// before and after.
//
// The stand-in consoles run in this process, so that the soak chooses the
// moment of every fault and reads every command off their logs.
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/Figures.h"
#include "sim/ConsoleModel.h"
#include "sim/ConsoleSim.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ControlPlaces.h"
#include "tests/support/ProcessUsage.h"
#include "tests/support/ScreenUser.h"
#include "tests/support/Ser2Net.h"
#include "tests/support/ShownWindows.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* const Program = BRENNICK_SETUP_PROGRAM;

const char* const Poll = "RM 038C!";
// The reads of a read-back, in order; the in-hand register comes last.
const std::vector<std::string> SettingReads = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!",
                                               "RM 0318!", "RM 033F!", "RM 0330!"};
const char* const LastSettingRead = "RM 0330!";

const double ReturnTargetSeconds = 2.5;
const long MemoryMarginKb = 1024;
// How long a return may take to be read back before it counts as missed.
const auto ReturnLimit = 15s;

struct Options {
  int vanish_cycles = 100;
  int server_cycles = 30;
  int fault_reads = 1000;
  unsigned seed = 2417;
};

struct Resources {
  long rss_kb = -1;
  int fds = -1;
  int threads = -1;
};

Resources ResourcesOf(pid_t pid) {
  Resources resources;
  resources.rss_kb = StatusNumber(pid, "VmRSS");
  resources.threads = static_cast<int>(StatusNumber(pid, "Threads"));
  std::error_code error;
  int fds = 0;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       !error && it != fs::directory_iterator(); it.increment(error))
    ++fds;
  resources.fds = error ? -1 : fds;
  return resources;
}

// A command the program had no cause to send to a console whose settings
// are `registers`: a read of a register it never reads, a setting command
// (only tallies and AutoCue are sent unclicked, and only as the console
// holds them), or bytes that are no command at all.
bool IsWrongCommand(const std::string& command, const std::vector<std::uint16_t>& registers) {
  if (command == Poll) return false;
  if (std::find(SettingReads.begin(), SettingReads.end(), command) != SettingReads.end())
    return false;
  const bool continuous = (registers[sim::kTallyRegister] & (1 << 13)) != 0;
  const bool autoCueOn = (registers[sim::kAutoCueRegister] & (1 << 2)) == 0;
  if (command == (continuous ? "TC +!" : "TC -!")) return false;
  if (command == (autoCueOn ? "AQ +!" : "AQ -!")) return false;
  return true;
}

struct PhaseResult {
  std::string fault;
  std::string amount;  // cycles or reads
  int returns = 0;
  int read_back = 0;  // returns read back and polled again
  std::vector<double> return_seconds;
  std::vector<double> away_seconds;  // how long the console or server was away, by cycle
  int wrong = 0;
  std::string wrong_example;
  Resources before;
  Resources after;
  std::string note;
  bool ran = false;
};

std::string Verdict(const PhaseResult& r) {
  bool met = r.ran && r.read_back == r.returns && r.wrong == 0 &&
             r.after.rss_kb - r.before.rss_kb <= MemoryMarginKb && r.after.fds == r.before.fds &&
             r.after.threads == r.before.threads;
  if (!r.return_seconds.empty())
    met = met &&
          *std::max_element(r.return_seconds.begin(), r.return_seconds.end()) < ReturnTargetSeconds;
  return met ? "PASS" : "MISS";
}

std::string MiB(long kb) { return Fixed(static_cast<double>(kb) / 1024.0, 1) + " MiB"; }

void ReportPhase(const PhaseResult& r) {
  std::string returns =
      r.returns == 0 ? "-" : std::to_string(r.read_back) + " of " + std::to_string(r.returns);
  std::string longest = "-";
  if (!r.return_seconds.empty()) {
    Spread spread = SpreadOf(r.return_seconds);
    longest = Fixed(spread.max, 2) + " s (median " + Fixed(spread.median, 2) + " s)";
  }
  const std::string rss = MiB(r.before.rss_kb) + " → " + MiB(r.after.rss_kb);
  const std::string fds = std::to_string(r.before.fds) + " → " + std::to_string(r.after.fds);
  const std::string threads =
      std::to_string(r.before.threads) + " → " + std::to_string(r.after.threads);
  const std::string verdict = Verdict(r);
  std::printf(
      "%-48s %s: read back %s, longest return to read %s, wrong commands %d, RSS %s, fds %s, "
      "threads %s  %s\n",
      r.fault.c_str(), r.amount.c_str(), returns.c_str(), longest.c_str(), r.wrong, rss.c_str(),
      fds.c_str(), threads.c_str(), verdict.c_str());
  std::printf("ROW | %s | %s | %s | %s | %d | %s | %s | %s | %s |\n", r.fault.c_str(),
              r.amount.c_str(), returns.c_str(), longest.c_str(), r.wrong, rss.c_str(), fds.c_str(),
              threads.c_str(), verdict.c_str());
  if (!r.wrong_example.empty()) Note(r.fault + ": the first wrong command: " + r.wrong_example);
  std::string slow;
  for (size_t i = 0; i < r.return_seconds.size(); ++i)
    if (r.return_seconds[i] >= 2.0)
      slow += " " + std::to_string(i + 1) + " (away " + Fixed(r.away_seconds[i], 2) + " s, read " +
              Fixed(r.return_seconds[i], 2) + " s after)";
  if (!slow.empty())
    Note(r.fault + ": returns read 2 s or more after the return, by cycle:" + slow);
  if (!r.note.empty()) Note(r.fault + ": " + r.note);
  std::fflush(stdout);
}

class Soak {
 public:
  Soak(Options options, fs::path folder, const std::string& display)
      : options_(options),
        folder_(std::move(folder)),
        random_(options.seed),
        user_(display,
              [](const std::string& what) { std::fprintf(stderr, "soak: %s\n", what.c_str()); }) {}

  PhaseResult VanishingConsole();
  PhaseResult StoppedServer();
  PhaseResult FaultyReplies();

 private:
  // Starts a stand-in console whose line is reached through `link`.
  bool StartConsole(sim::ConsoleSim* console) {
    if (!console->Start()) return false;
    console_started_ = Clock::now();
    return true;
  }
  // Starts the program with COM1 at `com1` and waits until it has read the
  // settings back and polls; false with the reason in `why`.
  bool StartProgram(const std::string& com1, sim::ConsoleSim& console, std::string* why);
  // Waits until `console` has logged `command` more often than `before`.
  bool WaitForMore(sim::ConsoleSim& console, const std::string& command, size_t before,
                   Clock::duration limit);
  // The program polling quietly for a few seconds, then its resources.
  Resources Settled();
  // Checks a return: the commands from entry `from` on must begin with the
  // read-back and a poll; the time from `returned` to the first of them.
  bool ReadBackAfter(sim::ConsoleSim& console, size_t from, Clock::time_point returned,
                     PhaseResult* result);
  void CountWrongCommands(sim::ConsoleSim& console, const std::vector<std::uint16_t>& registers,
                          PhaseResult* result);
  std::chrono::milliseconds AwayFor() {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(400, 2000)(random_));
  }
  void StopProgram() { program_.Stop(); }

  Options options_;
  fs::path folder_;
  std::mt19937 random_;
  ChildProcess program_;
  ScreenUser user_;
  Clock::time_point console_started_;
};

size_t CountOf(const std::vector<std::string>& commands, const std::string& command) {
  return static_cast<size_t>(std::count(commands.begin(), commands.end(), command));
}

bool Soak::WaitForMore(sim::ConsoleSim& console, const std::string& command, size_t before,
                       Clock::duration limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (CountOf(console.CommandsSoFar(), command) <= before) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

bool Soak::StartProgram(const std::string& com1, sim::ConsoleSim& console, std::string* why) {
  setenv("BRENNICK_COM1", com1.c_str(), 1);
  for (int n = 2; n <= 4; ++n) {
    const std::string name = "BRENNICK_COM" + std::to_string(n);
    setenv(name.c_str(), (folder_ / ("COM" + std::to_string(n) + "-missing")).c_str(), 1);
  }
  fs::create_directories(folder_ / "work");
  fs::remove(folder_ / "work" / "tesk.cfg");
  if (!program_.Start({Program}, (folder_ / "work").string(), (folder_ / "program.log").string())) {
    *why = "the program did not start";
    return false;
  }
  if (!user_.FindMainWindow(program_.Pid())) {
    *why = "no window within 30 s: " + WindowsOf(user_.DisplayName(), program_.Pid());
    return false;
  }
  if (!WaitForMore(console, Poll, 0, 20s)) {
    *why = "the program did not poll within 20 s";
    return false;
  }
  return true;
}

Resources Soak::Settled() {
  std::this_thread::sleep_for(3s);
  return ResourcesOf(program_.Pid());
}

bool Soak::ReadBackAfter(sim::ConsoleSim& console, size_t from, Clock::time_point returned,
                         PhaseResult* result) {
  ++result->returns;
  std::vector<std::string> expected = SettingReads;
  expected.push_back(Poll);
  const Clock::time_point deadline = Clock::now() + ReturnLimit;
  std::vector<sim::LogEntry> log;
  std::vector<std::string> reads;
  while (Clock::now() < deadline) {
    log = console.LogSoFar();
    reads.clear();
    // A tally or AutoCue command may follow a read; the reads come in order.
    for (size_t i = from; i < log.size() && reads.size() < expected.size(); ++i)
      if (log[i].text.rfind("RM ", 0) == 0) reads.push_back(log[i].text);
    if (reads.size() == expected.size()) break;
    std::this_thread::sleep_for(5ms);
  }
  if (log.size() <= from) {
    // Nothing read at all: counted as the whole limit.
    result->return_seconds.push_back(std::chrono::duration<double>(ReturnLimit).count());
    return false;
  }
  // The log's times count from the console's start, which came no later
  // than console_started_: the time found is never shorter than the true one.
  const auto first = console_started_ + log[from].since_start;
  result->return_seconds.push_back(std::chrono::duration<double>(first - returned).count());
  if (reads != expected) return false;
  ++result->read_back;
  return true;
}

void Soak::CountWrongCommands(sim::ConsoleSim& console, const std::vector<std::uint16_t>& registers,
                              PhaseResult* result) {
  for (const std::string& command : console.CommandsSoFar()) {
    if (!IsWrongCommand(command, registers)) continue;
    if (result->wrong++ == 0) result->wrong_example = command;
  }
}

PhaseResult Soak::VanishingConsole() {
  PhaseResult result;
  result.fault = "Stand-in console vanishes and comes back";
  result.amount = std::to_string(options_.vanish_cycles) + " cycles";
  sim::SimOptions options;
  options.link_path = (folder_ / "COM1").string();
  sim::ConsoleSim console(options);
  if (!StartConsole(&console)) {
    result.note = "the stand-in console did not start: " + console.LastError();
    return result;
  }
  const std::vector<std::uint16_t> registers = console.Snapshot().registers;
  std::string why;
  if (!StartProgram(console.SlavePath(), console, &why)) {
    result.note = why;
    StopProgram();
    return result;
  }
  result.before = Settled();
  for (int cycle = 0; cycle < options_.vanish_cycles; ++cycle) {
    if (!console.Vanish()) {
      result.note = "the console did not vanish in cycle " + std::to_string(cycle + 1);
      break;
    }
    const auto away = AwayFor();
    std::this_thread::sleep_for(away);
    result.away_seconds.push_back(std::chrono::duration<double>(away).count());
    const size_t from = console.CommandCount();
    const Clock::time_point returned = Clock::now();
    if (!console.Return()) {
      result.note = "the console did not come back in cycle " + std::to_string(cycle + 1);
      break;
    }
    ReadBackAfter(console, from, returned, &result);
  }
  result.after = Settled();
  CountWrongCommands(console, registers, &result);
  result.ran = program_.Running();
  if (!result.ran) result.note += " the program ended";
  StopProgram();
  return result;
}

PhaseResult Soak::StoppedServer() {
  PhaseResult result;
  result.fault = "ser2net (rfc2217:) stopped and started again";
  result.amount = std::to_string(options_.server_cycles) + " cycles";
  sim::SimOptions options;
  options.link_path = (folder_ / "served").string();
  sim::ConsoleSim console(options);
  if (!StartConsole(&console)) {
    result.note = "the stand-in console did not start: " + console.LastError();
    return result;
  }
  const std::vector<std::uint16_t> registers = console.Snapshot().registers;
  test_peer::Ser2NetOptions line;
  line.device = console.SlavePath();
  line.rfc2217 = true;
  test_peer::Ser2Net server(line);
  std::string why;
  if (!server.Start(&why) || !StartProgram(server.PortName(), console, &why)) {
    result.note = why + " " + server.Output();
    StopProgram();
    return result;
  }
  result.before = Settled();
  for (int cycle = 0; cycle < options_.server_cycles; ++cycle) {
    server.Stop();
    const auto away = AwayFor();
    std::this_thread::sleep_for(away);
    result.away_seconds.push_back(std::chrono::duration<double>(away).count());
    const size_t from = console.CommandCount();
    if (!server.Start(&why)) {
      result.note =
          "ser2net did not start again in cycle " + std::to_string(cycle + 1) + ": " + why;
      break;
    }
    // Start() returns once ser2net listens, which it sees within 10 ms: the
    // server is back.
    ReadBackAfter(console, from, Clock::now(), &result);
  }
  result.after = Settled();
  CountWrongCommands(console, registers, &result);
  result.ran = program_.Running();
  if (!result.ran) result.note += " the program ended";
  StopProgram();
  return result;
}

// Reads come fastest from "Refresh": once a reply is late the program polls
// only every 2 s, and each refresh reads seven registers.
PhaseResult Soak::FaultyReplies() {
  PhaseResult result;
  result.fault = "Garbage, short and late replies at random";
  sim::SimOptions options;
  options.link_path = (folder_ / "faulty").string();
  sim::ConsoleSim console(options);
  if (!StartConsole(&console)) {
    result.note = "the stand-in console did not start: " + console.LastError();
    return result;
  }
  const std::vector<std::uint16_t> registers = console.Snapshot().registers;
  std::string why;
  if (!StartProgram(console.SlavePath(), console, &why)) {
    result.note = why;
    StopProgram();
    return result;
  }
  // One refresh before the count, so that its path is warm in both.
  user_.ClickMenuBar(place::RefreshMenu);
  WaitForMore(console, LastSettingRead, CountOf(console.CommandsSoFar(), LastSettingRead), 10s);
  result.before = Settled();

  const auto readsSoFar = [&console] {
    int reads = 0;
    for (const std::string& command : console.CommandsSoFar())
      reads += command.rfind("RM ", 0) == 0;
    return reads;
  };
  const int readsBefore = readsSoFar();
  sim::Misbehaviour faulty;
  // Late, but within the time a late reply is waited out: later than that
  // it could not be told from the next read's answer on any line.
  faulty.reply_mix = {options_.seed, 10, 10, 10, 400};
  console.SetMisbehaviour(faulty);
  int stuck = 0;
  while (readsSoFar() - readsBefore < options_.fault_reads && stuck < 5) {
    const size_t refreshes = CountOf(console.CommandsSoFar(), LastSettingRead);
    user_.ClickMenuBar(place::RefreshMenu);
    stuck = WaitForMore(console, LastSettingRead, refreshes, 10s) ? 0 : stuck + 1;
  }
  const sim::MixedReplies mixed = console.MixedRepliesSoFar();
  console.SetMisbehaviour({});
  const int reads = readsSoFar() - readsBefore;
  result.amount = std::to_string(reads) + " reads";
  result.note = "answered as asked " + std::to_string(mixed.as_set) + ", garbage " +
                std::to_string(mixed.garbage) + ", cut short " + std::to_string(mixed.cut_short) +
                ", 400 ms late " + std::to_string(mixed.late);
  if (stuck > 0) result.note += "; refreshes stopped coming";

  // A clean refresh and a poll after the faults: the program reads again.
  const size_t refreshes = CountOf(console.CommandsSoFar(), LastSettingRead);
  user_.ClickMenuBar(place::RefreshMenu);
  const size_t polls = CountOf(console.CommandsSoFar(), Poll);
  const bool readsAgain = WaitForMore(console, LastSettingRead, refreshes, 10s) &&
                          WaitForMore(console, Poll, polls, 10s);
  if (!readsAgain) result.note += "; no clean refresh and poll after the faults";
  result.after = Settled();
  CountWrongCommands(console, registers, &result);
  result.ran = program_.Running() && reads >= options_.fault_reads && readsAgain;
  if (!program_.Running()) result.note += "; the program ended";
  StopProgram();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  options.vanish_cycles = Argument(argc, argv, "--vanish-cycles", options.vanish_cycles);
  options.server_cycles = Argument(argc, argv, "--server-cycles", options.server_cycles);
  options.fault_reads = Argument(argc, argv, "--fault-reads", options.fault_reads);
  options.seed =
      static_cast<unsigned>(Argument(argc, argv, "--seed", static_cast<int>(options.seed)));
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "soak: needs an X display (scripts/soak starts one)\n");
    return 1;
  }
  // The real program draws on the X display, not offscreen.
  unsetenv("QT_QPA_PLATFORM");

  std::string pattern = (fs::temp_directory_path() / "brennick-soak-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path folder = pattern;

  const Clock::time_point start = Clock::now();
  bool all_met = true;
  {
    Soak soak(options, folder, std::getenv("DISPLAY"));
    // A phase given no cycles or reads is left out.
    const std::pair<int, std::function<PhaseResult()>> phases[] = {
        {options.vanish_cycles, [&] { return soak.VanishingConsole(); }},
        {options.server_cycles, [&] { return soak.StoppedServer(); }},
        {options.fault_reads, [&] { return soak.FaultyReplies(); }}};
    for (const auto& [amount, phase] : phases) {
      if (amount <= 0) continue;
      const PhaseResult result = phase();
      ReportPhase(result);
      all_met = all_met && Verdict(result) == "PASS";
    }
  }
  const double minutes = std::chrono::duration<double>(Clock::now() - start).count() / 60.0;
  Note("The whole soak took " + Fixed(minutes, 1) + " minutes (target under 15), seed " +
       std::to_string(options.seed) + "; each console was away 0.4 to 2 s at random");
  fs::remove_all(folder);
  return all_met && minutes < 15 ? 0 : 1;
}
