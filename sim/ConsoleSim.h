#pragma once
// The stand-in console: a console model served on the master side of a
// pseudo-terminal by a thread of its own. Tests run it in-process; the
// program brennick-console-sim runs it from the command line.
//
// Every member may be called from any thread while the console serves.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim/CommandFramer.h"
#include "sim/CommandLog.h"
#include "sim/ConsoleModel.h"
#include "sim/FaderMotion.h"
#include "sim/LinePace.h"
#include "sim/Misbehaviour.h"
#include "sim/PseudoTerminal.h"
#include "sim/RegisterSettings.h"

namespace sim {

struct SimOptions {
  std::string link_path;  // also make this path a symbolic link to the slave
  std::string log_path;   // also write the log to this file
  std::size_t log_limit = CommandLog::kDefaultLimit;  // entries kept in memory
  bool log_to_stdout = false;                         // also write the log to standard output
  bool print_slave_path = false;           // first line of standard output: the slave's path
  std::vector<RegisterSetting> registers;  // set on top of the start state
  FaderMotionOptions faders;
  Misbehaviour misbehaviour;
  // The line's speed: 0 passes bytes as fast as the pseudo-terminal takes
  // them; N sends each character a character time at N baud after the one
  // before, and takes a command only once its characters could have arrived.
  int baud = 0;
  // Told what happens to the line (vanished, back, output dropped); may be empty.
  std::function<void(const std::string&)> report;
};

class ConsoleSim {
 public:
  explicit ConsoleSim(SimOptions options = {});
  ~ConsoleSim();
  ConsoleSim(const ConsoleSim&) = delete;
  ConsoleSim& operator=(const ConsoleSim&) = delete;

  // Opens the pseudo-terminal (and the link) and starts serving.
  bool Start();
  // Stops serving, closes the line and removes the link.
  void Stop();
  std::string LastError() const;

  // The link if one was asked for, else the slave device.
  std::string SlavePath() const;
  // The slave device now; empty while the console has vanished.
  std::string DevicePath() const;
  bool IsPresent() const;

  // The next log entry not yet returned here, in arrival order; nothing when
  // none arrives within the limit. Entries that are no command begin with "?".
  // Entries that the log no longer keeps are passed over.
  std::optional<std::string> WaitForCommand(std::chrono::milliseconds limit);
  // The entries the log keeps: the newest `log_limit`.
  std::vector<std::string> CommandsSoFar() const;
  std::vector<LogEntry> LogSoFar() const;
  // Every entry logged since the start, kept or not.
  std::size_t CommandCount() const;
  // The moment the log's `since_start` counts from, on the steady clock:
  // a benchmark puts the arrival of a command beside its own clock.
  std::chrono::steady_clock::time_point StartedAt() const;

  ModelSnapshot Snapshot() const;
  std::uint16_t Register(std::uint16_t address) const;
  void SetRegister(std::uint16_t address, std::uint16_t value);

  Misbehaviour GetMisbehaviour() const;
  MixedReplies MixedRepliesSoFar() const;
  // Takes effect at once; its counters and timers start again from now.
  void SetMisbehaviour(const Misbehaviour& misbehaviour);
  void SetFaderMotion(const FaderMotionOptions& faders);

  // Puts bytes on the line unasked and returns once they are written, as far
  // as the line has room (on a paced line: once they are handed to it);
  // SendLine adds a carriage return.
  void SendLine(const std::string& text);
  void SendBytes(const std::string& bytes);
  // Bytes given to the line that the far side has not taken yet. What waits
  // is held up to a few MiB; a sender of more keeps it topped up below that.
  std::size_t PendingOutput() const;
  // How much of the flood has been given to the line so far.
  std::size_t FloodSent() const;

  // Closes the master, so that the far side sees the line drop, and removes
  // the link. With `return_after_ms` set, the console comes back by itself.
  bool Vanish();
  // Comes back on a new pseudo-terminal and points the link at it.
  bool Return();

 private:
  using Clock = std::chrono::steady_clock;
  struct Task {
    std::function<bool()> run;
    bool done = false;
    bool result = false;
  };

  void Serve();
  void RunTasks();
  void RunTimers(Clock::time_point now);
  int PollTimeout(Clock::time_point now) const;
  std::optional<Clock::time_point> NextPaceDue(Clock::time_point now) const;
  void ReadInput();
  void TakeArrivedInput(Clock::time_point now);
  void HandleBytes(const char* bytes, std::size_t size, bool all_arrived);
  void HandleFrame(const Frame& frame);
  void Execute(const Command& command);
  void Answer(std::uint16_t value);
  void DrawMixedReply(ReplyStyle* style, int* delay_ms);
  void Emit(const std::string& bytes);
  void Queue(const std::string& bytes);
  void TopUpFlood(Clock::time_point now);
  void WriteOutput();
  void Record(const std::string& text);
  void RestartMisbehaviour(Clock::time_point now);
  bool OpenLine();
  void CloseLine();
  bool VanishNow();
  bool ReturnNow();
  bool RunOnServingThread(std::function<bool()> action);
  bool Paced() const { return options_.baud > 0; }
  void Wake();
  void Report(const std::string& what);
  std::chrono::milliseconds SinceStart() const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // the log grew, a task was done, serving ended

  SimOptions options_;
  ConsoleModel model_;
  FaderMotion faders_;
  CommandFramer framer_;
  PseudoTerminal line_;
  std::string error_;

  CommandLog log_;
  std::size_t next_to_wait_ = 0;  // the number of an entry of the log
  std::FILE* log_file_ = nullptr;

  std::thread thread_;
  bool serving_ = false;
  bool stopping_ = false;
  int wake_fd_ = -1;
  Clock::time_point start_;
  std::deque<std::shared_ptr<Task>> tasks_;

  std::string output_;  // bytes waiting for their time or for room on the line
  LinePace sent_pace_;
  std::string received_;  // bytes read that are still arriving on a paced line
  LinePace received_pace_;
  std::deque<std::pair<Clock::time_point, std::string>> delayed_;  // answers held back
  std::size_t dropped_output_ = 0;

  // The running misbehaviour's counters and timers.
  int reads_seen_ = 0;
  int commands_seen_ = 0;
  std::size_t flood_sent_ = 0;
  std::mt19937 mix_random_;
  MixedReplies mixed_;
  Clock::time_point misbehaviour_set_;
  std::optional<Clock::time_point> next_unasked_;
  std::deque<Clock::time_point> unasked_after_read_;  // when each is due, oldest first
  std::optional<Clock::time_point> vanish_at_;
  std::optional<Clock::time_point> return_at_;
};

}  // namespace sim
