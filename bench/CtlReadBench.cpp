// Where brennick-ctl's processor time goes: a register read on its console
// line, and its start-up.
//
// The read: brennick-ctl's own line (the console line and the register
// reader) runs in this process against a stand-in console that answers at
// once, run as a program of its own so that its work is not counted here;
// the processor time of this whole process over many reads, per read,
// beside a plain poll reader that sends the same command and reads the line
// to its carriage return, on the same console, taking turns.
//
// The start-up: brennick-ctl --help and show of one instant console, as a
// shell runs them, beside /bin/true.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "ctl/RegisterReader.h"
#include "line/ConsoleLine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PtyPeer.h"
#include "tests/support/TestPorts.h"

namespace {

using namespace std::chrono_literals;

const double ReadCpuTargetMs = 0.1;
const int InHandRegister = 0x330;
const int InHandAtStart = 1660;  // the stand-in console's start value

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Processor time and time per read over a batch of reads; nothing when a
// read failed.
struct Batch {
  double cpu_ms = 0;
  double wall_ms = 0;
};

template <typename ReadOnce>
std::optional<Batch> TimeBatch(int reads, ReadOnce read_once) {
  const double cpu = ProcessCpuMs();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < reads; ++i)
    if (!read_once()) return std::nullopt;
  Batch batch;
  batch.wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
      reads;
  batch.cpu_ms = (ProcessCpuMs() - cpu) / reads;
  return batch;
}

// The stand-in console as a program of its own, its line at `link`.
bool StartConsole(ChildProcess* console, const std::string& folder, const std::string& link) {
  if (!console->Start({BRENNICK_SIM_PROGRAM, "--link", link, "--log", "/dev/null"}, folder,
                      folder + "/console.out"))
    return false;
  return WaitFor([&] { return std::filesystem::is_symlink(link); }, 10s);
}

void MeasureReads(const std::string& program_line, const std::string& reference_line, int batches,
                  int reads) {
  std::string error;
  std::unique_ptr<ConsoleLine> line = ConsoleLine::Open(program_line, &error);
  test_peer::PtyPeer reference(reference_line);
  if (!line || !reference.IsOpen()) {
    std::fprintf(stderr, "ctl read bench: %s%s\n", error.c_str(), reference.Error().c_str());
    return;
  }
  RegisterReader reader(*line);
  auto program_read = [&] { return reader.Read(InHandRegister) == InHandAtStart; };
  auto reference_read = [&] { return reference.Read(InHandRegister) == std::string("067C\r"); };
  // Both warm up first: the first reads pay for pages and caches.
  TimeBatch(50, program_read);
  TimeBatch(50, reference_read);

  std::vector<double> program_cpu, reference_cpu, program_wall, reference_wall;
  int failures = 0;
  for (int b = 0; b < batches; ++b) {
    const auto program = TimeBatch(reads, program_read);
    const auto ref = TimeBatch(reads, reference_read);
    if (!program || !ref) {
      ++failures;
      continue;
    }
    program_cpu.push_back(program->cpu_ms);
    reference_cpu.push_back(ref->cpu_ms);
    program_wall.push_back(program->wall_ms);
    reference_wall.push_back(ref->wall_ms);
  }
  const Spread cpu = SpreadOf(program_cpu);
  const Spread ref_cpu = SpreadOf(reference_cpu);
  Figure figure;
  figure.name = "Processor time of a register read (brennick-ctl's line, in-process)";
  figure.measured = Fixed(cpu.median, 3) + " ms";
  figure.reference = "raw poll reader " + Fixed(ref_cpu.median, 3) + " ms";
  figure.ratio = ref_cpu.median > 0 ? Fixed(cpu.median / ref_cpu.median, 2) : "-";
  figure.spread = "per batch of " + std::to_string(reads) + " reads " + SpreadText(cpu, 3, "ms");
  figure.target = "<= " + Fixed(ReadCpuTargetMs, 1) + " ms";
  figure.met = failures == 0 && !program_cpu.empty() && cpu.median <= ReadCpuTargetMs;
  Report(figure);
  Note(figure.name + ": a read takes " + SpreadText(SpreadOf(program_wall), 3, "ms") +
       " on the line; the raw reader's " + SpreadText(SpreadOf(reference_wall), 3, "ms") +
       "; the raw reader's processor time " + SpreadText(ref_cpu, 3, "ms") + "; failed batches " +
       std::to_string(failures));
}

// Processor time of a program run to its end, as a shell runs it.
std::optional<double> CpuOfRun(const std::vector<std::string>& argv) {
  ChildOptions options;
  options.argv = argv;
  ChildProcess child;
  if (!child.Start(options)) return std::nullopt;
  const auto status = child.WaitForExit(10s);
  if (!status || !status->exited || status->code != 0) return std::nullopt;
  return std::chrono::duration<double, std::milli>(status->cpu_time).count();
}

void MeasureStartUp(const std::string& console_line, int runs) {
  const std::vector<std::vector<std::string>> programs = {
      {"/bin/true"},
      {BRENNICK_CTL_PROGRAM, "--help"},
      {BRENNICK_CTL_PROGRAM, "--port", console_line, "show"},
  };
  std::vector<std::vector<double>> cpu(programs.size());
  int failures = 0;
  for (int r = 0; r < runs; ++r) {
    for (size_t p = 0; p < programs.size(); ++p) {
      const auto ms = CpuOfRun(programs[p]);
      if (ms)
        cpu[p].push_back(*ms);
      else
        ++failures;
    }
  }
  const Spread truth = SpreadOf(cpu[0]);
  const Spread help = SpreadOf(cpu[1]);
  const Spread show = SpreadOf(cpu[2]);
  Figure figure;
  figure.name = "Processor time of brennick-ctl's start-up (--help)";
  figure.measured = Fixed(help.median, 2) + " ms";
  figure.reference = "/bin/true " + Fixed(truth.median, 2) + " ms";
  figure.ratio = truth.median > 0 ? Fixed(help.median / truth.median, 2) : "-";
  figure.spread = SpreadText(help, 2, "ms");
  figure.target = "none";
  Report(figure);
  Note(figure.name + ": show of one instant console " + SpreadText(show, 2, "ms") + "; /bin/true " +
       SpreadText(truth, 2, "ms") + "; runs that failed " + std::to_string(failures));
}

}  // namespace

int main(int argc, char** argv) {
  const int batches = Argument(argc, argv, "--batches", 20);
  const int reads = Argument(argc, argv, "--reads", 200);
  const int runs = Argument(argc, argv, "--runs", 40);
  // Nothing here may open the machine's own serial ports.
  PointPorts("");
  char pattern[] = "/tmp/brennick-ctl-read-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string folder = pattern;

  int status = 0;
  {
    ChildProcess program_console;
    ChildProcess reference_console;
    const std::string program_line = folder + "/program-line";
    const std::string reference_line = folder + "/reference-line";
    if (!StartConsole(&program_console, folder, program_line) ||
        !StartConsole(&reference_console, folder, reference_line)) {
      std::fprintf(stderr, "ctl read bench: the stand-in consoles did not start\n");
      status = 1;
    } else {
      MeasureReads(program_line, reference_line, batches, reads);
      MeasureStartUp(program_line, runs);
    }
    program_console.Stop();
    reference_console.Stop();
  }
  std::filesystem::remove_all(folder);
  return status;
}
