// The program against serial port servers that misbehave on purpose (a
// flood of data or of Telnet no-operations during negotiation, a
// compression request, a repeated IAC DO, a
// server that stops reading, line settings answered too late), each on
// 127.0.0.1.
//
// For each server, in a process of its own so that one that hangs or swells
// cannot spoil the next:
// - the window run in-process as the program runs it (start-up connect,
//   polling, the quiet reopen of a lost port), writing a long line now and
//   then as a paste into the terminal does: the longest stall of its event
//   loop, target under 100 ms, and its peak memory above the start;
// - CreateFileA alone: how long it takes and its peak memory above the start;
// - brennick-ctl show: how long it runs and its peak memory.
// A process still blocked at its limit reports the stall it is in.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "bench/BenchWindow.h"
#include "bench/Figures.h"
#include "platform/WindowsCalls.h"
#include "serial/AsyncTx.h"
#include "serial/Link.h"
#include "tests/support/HostileServer.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/TestPorts.h"

using test_peer::HostileServer;
using test_peer::Misdeed;
using test_peer::PeakResidentKb;
using test_peer::ResetPeakMemory;
using test_peer::ResidentKb;
using Clock = std::chrono::steady_clock;

namespace {

const Misdeed kMisdeeds[] = {Misdeed::kFloodDuringNegotiation, Misdeed::kCommandFlood,
                             Misdeed::kCompressionRequest,     Misdeed::kRepeatedDo,
                             Misdeed::kStopsReading,           Misdeed::kLateLineSettings};
const double kStallTargetMs = 100;
const unsigned kMeterIntervalMs = 10;
// A long line, as a paste into the terminal sends it, every so often.
const size_t kPasteBytes = 256 * 1024;
const unsigned kPasteIntervalMs = 100;
// A process still blocked this long after its run should have ended is
// stopped, and reports the stall it is in.
const int kGraceSeconds = 20;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string Mib(long kilobytes) { return Fixed(kilobytes / 1024.0, 1) + " MiB"; }

// The main thread's liveness, watched from another thread.
std::atomic<long long> LastBeatNs{0};
std::atomic<long long> LongestStallNs{0};

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

void Beat() {
  long long now = NowNs();
  long long gap = now - LastBeatNs.exchange(now);
  if (gap > LongestStallNs.load()) LongestStallNs.store(gap);
}

void ReportStall(Misdeed misdeed, double stall_ms, long start_kb, const std::string& what) {
  Figure figure;
  figure.name = std::string("Longest event-loop stall, server: ") + test_peer::MisdeedName(misdeed);
  figure.measured = Fixed(stall_ms, 1) + " ms";
  figure.reference = "-";
  figure.ratio = "-";
  figure.spread =
      "one run; peak memory " + Mib(PeakResidentKb() - start_kb) + " above the start; " + what;
  figure.target = "< " + Fixed(kStallTargetMs, 0) + " ms";
  figure.met = stall_ms < kStallTargetMs;
  Report(figure);
}

int CountLines(TForm1* form, const char* part) {
  int count = 0;
  for (int i = 0; i < form->Memo1->Lines->Count; ++i) {
    count += form->Memo1->Lines->Strings[i].str().find(part) != std::string::npos;
  }
  return count;
}

std::string LastLines(TForm1* form, int count) {
  std::string lines;
  const int total = form->Memo1->Lines->Count;
  for (int i = std::max(0, total - count); i < total; ++i) {
    lines += (lines.empty() ? "\"" : " / \"") + form->Memo1->Lines->Strings[i].str() + "\"";
  }
  return lines.empty() ? "none" : lines;
}

// The window with the server as COM1, for `seconds`.
int RunWindow(Misdeed misdeed, int seconds) {
  StartApplication();
  HostileServer server(misdeed);
  PointPorts(server.PortName());
  const long start_kb = ResidentKb();
  ResetPeakMemory();

  // A main thread that does not come back is reported from here.
  std::thread([misdeed, seconds, start_kb] {
    const Clock::time_point give_up = Clock::now() + std::chrono::seconds(seconds + kGraceSeconds);
    while (Clock::now() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double stall_ms = std::max<long long>(LongestStallNs.load(), NowNs() - LastBeatNs.load()) / 1e6;
    ReportStall(misdeed, stall_ms, start_kb, "still blocked when stopped");
    _exit(0);
  }).detach();

  Application->CreateForm<TForm1>(&Form1);
  TForm1* form = static_cast<TForm1*>(Form1);
  form->Show();
  TTimer meter(nullptr);
  meter.Interval = kMeterIntervalMs;
  meter.OnTimer = [](TObject*) { Beat(); };
  const std::string paste(kPasteBytes, 'x');
  TTimer paster(nullptr);
  paster.Interval = kPasteIntervalMs;
  paster.OnTimer = [&](TObject*) {
    if (form->Tx != nullptr) form->Tx->Write(paste.c_str());
  };

  LastBeatNs.store(NowNs());
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    Application->HandleMessage();
    Beat();
  }
  const double stall_ms = LongestStallNs.load() / 1e6;
  std::string what = std::to_string(CountLines(form, "Windows comm write error!!")) +
                     " write errors, " + std::to_string(CountLines(form, " lost: ")) +
                     " lost-port lines, " + std::to_string(server.Connections()) +
                     " connections in " + std::to_string(seconds) + " s";
  ReportStall(misdeed, stall_ms, start_kb, what);
  Note(std::string("Window, server: ") + test_peer::MisdeedName(misdeed) + ": caption \"" +
       String(form->Caption).str() + "\", last terminal lines: " + LastLines(form, 3));
  std::fflush(stdout);
  _exit(0);  // the window and its link need no orderly end here
}

HANDLE OpenNamed(const std::string& name) {
  return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, 0);
}

// CreateFileA alone; a flood of flood_bytes, or without end for 0.
int RunOpen(Misdeed misdeed, size_t flood_bytes) {
  HostileServer server(misdeed, flood_bytes);
  const std::string name =
      std::string(test_peer::MisdeedName(misdeed)) +
      (flood_bytes == 0 ? "" : ", " + std::to_string(flood_bytes >> 20) + " MiB in all");
  const long start_kb = ResidentKb();
  ResetPeakMemory();
  std::thread([name, start_kb] {
    std::this_thread::sleep_for(std::chrono::seconds(kGraceSeconds));
    Note("CreateFileA, server: " + name + ": still blocked after " + std::to_string(kGraceSeconds) +
         " s, peak memory " + Mib(PeakResidentKb() - start_kb) + " above the start");
    _exit(0);
  }).detach();
  const Clock::time_point start = Clock::now();
  HANDLE port = OpenNamed(server.PortName());
  const double took = MillisecondsSince(start);
  const DWORD error = port == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  Note("CreateFileA, server: " + name + ": " + Fixed(took, 0) + " ms, peak memory " +
       Mib(PeakResidentKb() - start_kb) + " above the start, " +
       (port == INVALID_HANDLE_VALUE ? "failed with " + std::to_string(error) : "opened"));
  std::fflush(stdout);
  _exit(0);
}

// Runs this program again for one misdeed and part, and waits for it.
void RunPart(const char* self, int index, const char* part, int seconds, int flood_mib = 0) {
  pid_t pid = fork();
  if (pid == 0) {
    const std::string misdeed = std::to_string(index);
    const std::string run = std::to_string(seconds);
    const std::string flood = std::to_string(flood_mib);
    execl(self, self, "--misdeed", misdeed.c_str(), "--part", part, "--seconds", run.c_str(),
          "--flood-mib", flood.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

// brennick-ctl show on COM1 with the server behind it.
void RunCtlShow(Misdeed misdeed, size_t flood_bytes = 0) {
  HostileServer server(misdeed, flood_bytes);
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("BRENNICK_COM1", server.PortName().c_str(), 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(BRENNICK_CTL_PROGRAM, BRENNICK_CTL_PROGRAM, "--port", "COM1", "show",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage = {};
  bool stopped = false;
  for (;;) {
    pid_t ended = wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid) break;
    if (!stopped && Clock::now() - start > std::chrono::seconds(kGraceSeconds * 2)) {
      kill(pid, SIGKILL);
      stopped = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string outcome =
      stopped ? "killed, still running after " + std::to_string(kGraceSeconds * 2) + " s"
              : "exit " + std::to_string(WEXITSTATUS(status));
  Note(std::string("brennick-ctl show, server: ") + test_peer::MisdeedName(misdeed) +
       (flood_bytes == 0 ? "" : ", " + std::to_string(flood_bytes >> 20) + " MiB in all") + ": " +
       Fixed(MillisecondsSince(start), 0) + " ms, peak memory " + Mib(usage.ru_maxrss) + ", " +
       outcome);
}

const char* Option(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  const int seconds = Argument(argc, argv, "--seconds", 8);
  const char* part = Option(argc, argv, "--part");
  if (part != nullptr) {
    const Misdeed misdeed = kMisdeeds[Argument(argc, argv, "--misdeed", 0)];
    if (std::strcmp(part, "window") == 0) return RunWindow(misdeed, seconds);
    return RunOpen(misdeed, size_t(Argument(argc, argv, "--flood-mib", 0)) << 20);
  }
  // --only N: the Nth server alone.
  const int only = Argument(argc, argv, "--only", -1);
  for (int i = 0; i < static_cast<int>(sizeof kMisdeeds / sizeof kMisdeeds[0]); ++i) {
    if (only >= 0 && i != only) continue;
    std::fflush(stdout);
    RunPart(argv[0], i, "window", seconds);
    RunPart(argv[0], i, "open", seconds);
    // A flood that ends: a megabyte of data where the answers should be.
    RunCtlShow(kMisdeeds[i]);
    if (kMisdeeds[i] == Misdeed::kFloodDuringNegotiation) {
      RunPart(argv[0], i, "open", seconds, 1);
      RunCtlShow(kMisdeeds[i], 1 << 20);
    }
  }
  return 0;
}
