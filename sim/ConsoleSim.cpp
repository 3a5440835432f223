#include "sim/ConsoleSim.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/LogFile.h"
#include "sim/CommandParser.h"
#include "sim/WireText.h"

namespace sim {
namespace {

// A program that stops reading must not make the console hold unbounded
// output; past this much, new output is dropped.
constexpr std::size_t kOutputLimit = 4 << 20;
// A flood is made in pieces as the line takes it, never all at once.
constexpr std::size_t kFloodPiece = 16 << 10;
constexpr std::size_t kFloodLowWater = 64 << 10;
// How often a flood with a rate looks at its clock.
constexpr std::chrono::milliseconds kFloodTick{10};
// Input taken in one pass, so that output gets its turn under a flood.
constexpr int kReadsPerPass = 16;
// A paced line reads no more than this ahead of what has arrived: a sender
// faster than the line then waits, as it would for a real UART.
constexpr std::size_t kPacedInputLimit = 4096;

timespec TimeSpec(std::chrono::nanoseconds wait) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((wait - seconds).count())};
}

}  // namespace

ConsoleSim::ConsoleSim(SimOptions options)
    : options_(std::move(options)),
      faders_(options_.faders),
      log_(options_.log_limit),
      sent_pace_(CharacterTime(options_.baud)),
      received_pace_(CharacterTime(options_.baud)) {
  for (const auto& [address, value] : options_.registers) model_.SetRegister(address, value);
}

ConsoleSim::~ConsoleSim() { Stop(); }

bool ConsoleSim::Start() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (serving_) return true;
  if (!options_.log_path.empty() && log_file_ == nullptr) {
    // Begun afresh, but never through a link to another file nor by waiting
    // for a FIFO's reader; /dev/null or a pipe to a viewer is written to.
    std::string why;
    const int fd = OpenLogFile(options_.log_path, {true, false}, &why);
    log_file_ = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (log_file_ == nullptr) {
      if (fd >= 0) {
        why = std::strerror(errno);
        close(fd);
      }
      error_ = options_.log_path + ": " + why;
      return false;
    }
  }
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_fd_ < 0) {
    error_ = std::string("eventfd: ") + std::strerror(errno);
    return false;
  }
  start_ = Clock::now();
  RestartMisbehaviour(start_);
  if (!OpenLine()) {
    close(wake_fd_);
    wake_fd_ = -1;
    return false;
  }
  if (options_.print_slave_path) {
    std::fprintf(stdout, "%s\n", line_.slave_path().c_str());
    std::fflush(stdout);
  }
  stopping_ = false;
  serving_ = true;
  thread_ = std::thread(&ConsoleSim::Serve, this);
  return true;
}

void ConsoleSim::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    Wake();
  }
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  CloseLine();
  return_at_.reset();
  if (wake_fd_ >= 0) close(wake_fd_);
  wake_fd_ = -1;
  if (log_file_ != nullptr) std::fclose(log_file_);
  log_file_ = nullptr;
}

std::string ConsoleSim::LastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

std::string ConsoleSim::SlavePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return options_.link_path.empty() ? line_.slave_path() : options_.link_path;
}

std::string ConsoleSim::DevicePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return line_.slave_path();
}

bool ConsoleSim::IsPresent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return line_.is_open();
}

std::optional<std::string> ConsoleSim::WaitForCommand(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_for(lock, limit, [this] { return next_to_wait_ < log_.Total(); })) {
    return std::nullopt;
  }
  next_to_wait_ = std::max(next_to_wait_, log_.FirstKept());
  return log_.At(next_to_wait_++).text;
}

std::vector<std::string> ConsoleSim::CommandsSoFar() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> commands;
  for (std::size_t i = log_.FirstKept(); i < log_.Total(); ++i) commands.push_back(log_.At(i).text);
  return commands;
}

std::chrono::steady_clock::time_point ConsoleSim::StartedAt() const { return start_; }

std::vector<LogEntry> ConsoleSim::LogSoFar() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_.Kept();
}

std::size_t ConsoleSim::CommandCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_.Total();
}

ModelSnapshot ConsoleSim::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return model_.Snapshot();
}

std::uint16_t ConsoleSim::Register(std::uint16_t address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return model_.Register(address);
}

void ConsoleSim::SetRegister(std::uint16_t address, std::uint16_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  model_.SetRegister(address, value);
}

Misbehaviour ConsoleSim::GetMisbehaviour() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return options_.misbehaviour;
}

MixedReplies ConsoleSim::MixedRepliesSoFar() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mixed_;
}

void ConsoleSim::SetMisbehaviour(const Misbehaviour& misbehaviour) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.misbehaviour = misbehaviour;
  RestartMisbehaviour(Clock::now());
  Wake();
}

void ConsoleSim::SetFaderMotion(const FaderMotionOptions& faders) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.faders = faders;
  faders_ = FaderMotion(faders);
}

void ConsoleSim::SendLine(const std::string& text) { SendBytes(text + "\r"); }

// Returns once the bytes are on the line, as far as it has room, so that a
// caller knows they came before whatever it does next.
void ConsoleSim::SendBytes(const std::string& bytes) {
  RunOnServingThread([this, &bytes] {
    if (!line_.is_open()) return false;
    Emit(bytes);
    WriteOutput();
    return true;
  });
}

std::size_t ConsoleSim::PendingOutput() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return output_.size();
}

std::size_t ConsoleSim::FloodSent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return flood_sent_;
}

bool ConsoleSim::Vanish() {
  return RunOnServingThread([this] { return VanishNow(); });
}

bool ConsoleSim::Return() {
  return RunOnServingThread([this] { return ReturnNow(); });
}

// The serving thread owns the master descriptor while it polls it, so a
// vanish or return asked for from elsewhere is handed to it and waited for.
bool ConsoleSim::RunOnServingThread(std::function<bool()> action) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!serving_) return action();
  auto task = std::make_shared<Task>();
  task->run = std::move(action);
  tasks_.push_back(task);
  Wake();
  changed_.wait(lock, [&] { return task->done || !serving_; });
  if (!task->done) {
    task->done = true;
    task->result = task->run();
  }
  return task->result;
}

void ConsoleSim::Serve() {
  // A character time at the usual speeds is a fraction of a millisecond: the
  // kernel's default slack of 50 us would make each one late.
  if (Paced()) prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    RunTasks();
    const auto now = Clock::now();
    RunTimers(now);
    TakeArrivedInput(now);
    WriteOutput();
    pollfd fds[2] = {{wake_fd_, POLLIN, 0}, {line_.master(), 0, 0}};
    const nfds_t count = line_.is_open() ? 2 : 1;
    const auto later = Clock::now();
    const bool can_take = received_.size() < kPacedInputLimit;
    const bool can_send = sent_pace_.Through(later) > 0;
    fds[1].events = static_cast<short>((can_take ? POLLIN : 0) | (can_send ? POLLOUT : 0));
    const int timeout_ms = PollTimeout(now);
    std::optional<std::chrono::nanoseconds> wait;
    if (timeout_ms >= 0) wait = std::chrono::milliseconds(timeout_ms);
    if (const auto due = NextPaceDue(later)) {
      const auto until_due = std::max<std::chrono::nanoseconds>(*due - later, {});
      wait = std::min(wait.value_or(until_due), until_due);
    }
    const timespec wait_spec = TimeSpec(wait.value_or(std::chrono::nanoseconds(0)));
    lock.unlock();
    const int ready = ppoll(fds, count, wait ? &wait_spec : nullptr, nullptr);
    lock.lock();
    if (ready <= 0) continue;
    if (fds[0].revents != 0) {
      std::uint64_t wakes = 0;
      while (read(wake_fd_, &wakes, sizeof wakes) > 0) {
      }
    }
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadInput();
  }
  RunTasks();
  serving_ = false;
  changed_.notify_all();
}

void ConsoleSim::RunTasks() {
  while (!tasks_.empty()) {
    const auto task = tasks_.front();
    tasks_.pop_front();
    task->result = task->run();
    task->done = true;
  }
  changed_.notify_all();
}

void ConsoleSim::RunTimers(Clock::time_point now) {
  if (vanish_at_ && now >= *vanish_at_) {
    vanish_at_.reset();
    VanishNow();
  }
  if (return_at_ && now >= *return_at_) ReturnNow();
  if (!line_.is_open()) return;
  const Misbehaviour& misbehaviour = options_.misbehaviour;
  if (next_unasked_ && now >= *next_unasked_) {
    Emit(misbehaviour.unasked_text + "\r");
    const auto every = std::chrono::milliseconds(misbehaviour.unasked_every_ms);
    *next_unasked_ = std::max(*next_unasked_ + every, now);
  }
  while (!unasked_after_read_.empty() && now >= unasked_after_read_.front()) {
    Emit(misbehaviour.unasked_text + "\r");
    unasked_after_read_.pop_front();
  }
  while (!delayed_.empty() && now >= delayed_.front().first) {
    Emit(delayed_.front().second);
    delayed_.pop_front();
  }
  TopUpFlood(now);
}

// Sleeps until the next timer falls due, rounded up so as never to wake early
// and spin; -1 when no timer runs.
int ConsoleSim::PollTimeout(Clock::time_point now) const {
  std::optional<Clock::time_point> next;
  const auto consider = [&next](const std::optional<Clock::time_point>& when) {
    if (when && (!next || *when < *next)) next = when;
  };
  consider(vanish_at_);
  consider(return_at_);
  if (line_.is_open()) {
    consider(next_unasked_);
    if (!unasked_after_read_.empty()) consider(unasked_after_read_.front());
    if (!delayed_.empty()) consider(delayed_.front().first);
    const Misbehaviour& misbehaviour = options_.misbehaviour;
    const bool flood_waits_for_clock =
        misbehaviour.flood != FloodKind::kNone && misbehaviour.flood_bytes_per_second > 0 &&
        flood_sent_ < misbehaviour.flood_total_bytes && output_.size() < kFloodLowWater;
    if (flood_waits_for_clock) consider(now + kFloodTick);
  }
  if (!next) return -1;
  if (*next <= now) return 0;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
  return static_cast<int>(std::min<long long>(wait.count(), 60000));
}

// The next moment a paced line has something for the console to do: a
// character of its own is through, or a character arrives that may end a
// command (or the last one read). Between them there is nothing to do, so
// the console sleeps through the rest.
std::optional<ConsoleSim::Clock::time_point> ConsoleSim::NextPaceDue(Clock::time_point now) const {
  if (!line_.is_open()) return std::nullopt;
  std::optional<Clock::time_point> next;
  if (sent_pace_.Through(now) == 0) next = sent_pace_.ThroughAt(0);
  if (!received_.empty()) {
    const std::size_t end = std::min(received_.find_first_of("!\r\n"), received_.size() - 1);
    const auto arrives = received_pace_.ThroughAt(end);
    if (arrives && (!next || *arrives < *next)) next = arrives;
  }
  return next;
}

void ConsoleSim::ReadInput() {
  char buffer[4096];
  for (int pass = 0; pass < kReadsPerPass && line_.is_open(); ++pass) {
    if (Paced() && received_.size() >= kPacedInputLimit) return;
    const ssize_t got = read(line_.master(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      // The console holds the slave open itself, so this should not happen;
      // if it does, the line is dead and polling it again would spin.
      Report("the line broke; the console is off the line");
      VanishNow();
      return;
    }
    if (Paced()) {
      received_.append(buffer, static_cast<std::size_t>(got));
      received_pace_.Add(Clock::now(), static_cast<std::size_t>(got));
      continue;
    }
    HandleBytes(buffer, static_cast<std::size_t>(got), true);
    WriteOutput();
  }
}

// On a paced line, the bytes read come in as their characters arrive.
void ConsoleSim::TakeArrivedInput(Clock::time_point now) {
  const std::size_t arrived = received_pace_.Through(now);
  if (arrived == 0) return;
  const std::string bytes = received_.substr(0, arrived);
  received_.erase(0, arrived);
  received_pace_.Take(arrived);
  HandleBytes(bytes.data(), bytes.size(), received_.empty());
}

// `all_arrived`: nothing more is on its way for now, so a pending run of
// stray bytes is a frame of its own.
void ConsoleSim::HandleBytes(const char* bytes, std::size_t size, bool all_arrived) {
  std::vector<Frame> frames;
  framer_.Feed(bytes, size, &frames);
  if (all_arrived) framer_.EndOfInput(&frames);
  for (const Frame& frame : frames) {
    if (!line_.is_open()) return;  // vanished half-way: the rest is lost with the line
    HandleFrame(frame);
  }
}

void ConsoleSim::HandleFrame(const Frame& frame) {
  const auto command = frame.complete ? ParseCommand(frame.text) : std::nullopt;
  Record(command ? frame.text : "?" + frame.text);
  if (!command) return;
  ++commands_seen_;
  if (commands_seen_ == options_.misbehaviour.vanish_after_commands) {
    VanishNow();
    return;
  }
  const auto& ignored = options_.misbehaviour.ignored_mnemonics;
  if (std::find(ignored.begin(), ignored.end(), frame.text.substr(0, 2)) != ignored.end()) return;
  Execute(*command);
}

void ConsoleSim::Execute(const Command& command) {
  if (command.kind == CommandKind::kReadRegister && IsFaderRegister(command.address)) {
    const std::uint16_t address = command.address;
    model_.SetRegister(address, faders_.Read(address - kFirstFaderRegister,
                                             model_.Register(address), SinceStart()));
  }
  const auto value = model_.Apply(command);
  if (value) Answer(*value);
}

void ConsoleSim::Answer(std::uint16_t value) {
  const Misbehaviour& misbehaviour = options_.misbehaviour;
  ++reads_seen_;
  // Every read has its unasked line, answered or not; the delay is the same
  // for all, so they fall due in the order of the reads.
  if (misbehaviour.unasked_after_read_ms > 0) {
    unasked_after_read_.push_back(Clock::now() +
                                  std::chrono::milliseconds(misbehaviour.unasked_after_read_ms));
  }
  if (misbehaviour.silent) return;
  if (misbehaviour.answer_every > 1 && reads_seen_ % misbehaviour.answer_every != 0) return;
  ReplyStyle style = misbehaviour.reply_style;
  int delay_ms = misbehaviour.reply_delay_ms;
  if (misbehaviour.reply_mix.Active()) DrawMixedReply(&style, &delay_ms);
  std::string reply = FormatReply(value, style);
  // Answers held back keep their order, also when the delay is lifted.
  if (delay_ms > 0 || !delayed_.empty()) {
    const auto due = Clock::now() + std::chrono::milliseconds(delay_ms);
    delayed_.emplace_back(due, std::move(reply));
  } else {
    Emit(reply);
  }
}

// One draw per read, whatever it gives, so that the answers follow from the
// seed and the number of reads alone.
void ConsoleSim::DrawMixedReply(ReplyStyle* style, int* delay_ms) {
  const ReplyMix& mix = options_.misbehaviour.reply_mix;
  int draw = static_cast<int>(mix_random_() % 100);
  if ((draw -= mix.garbage_percent) < 0) {
    *style = ReplyStyle::kGarbage;
    ++mixed_.garbage;
  } else if ((draw -= mix.short_percent) < 0) {
    *style = ReplyStyle::kShort;
    ++mixed_.cut_short;
  } else if ((draw -= mix.late_percent) < 0) {
    *delay_ms += mix.late_ms;
    ++mixed_.late;
  } else {
    ++mixed_.as_set;
  }
}

void ConsoleSim::Emit(const std::string& bytes) {
  if (output_.size() + bytes.size() > kOutputLimit) {
    if (dropped_output_ == 0) Report("the far side does not read; output is dropped");
    dropped_output_ += bytes.size();
    return;
  }
  Queue(bytes);
}

void ConsoleSim::Queue(const std::string& bytes) {
  output_ += bytes;
  sent_pace_.Add(Clock::now(), bytes.size());
}

void ConsoleSim::TopUpFlood(Clock::time_point now) {
  const Misbehaviour& misbehaviour = options_.misbehaviour;
  if (misbehaviour.flood == FloodKind::kNone) return;
  std::size_t allowed = misbehaviour.flood_total_bytes;
  if (misbehaviour.flood_bytes_per_second > 0) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - misbehaviour_set_).count();
    const auto due = static_cast<std::size_t>(elapsed) *
                     static_cast<std::size_t>(misbehaviour.flood_bytes_per_second) / 1000;
    allowed = std::min(allowed, due);
  }
  while (flood_sent_ < allowed && output_.size() < kFloodLowWater) {
    const std::size_t piece = std::min(allowed - flood_sent_, kFloodPiece);
    Queue(FloodBytes(misbehaviour.flood, flood_sent_, piece));
    flood_sent_ += piece;
  }
}

// On a paced line only the characters that are through go; the next is
// waited for by the serving loop's timer.
void ConsoleSim::WriteOutput() {
  while (line_.is_open() && !output_.empty()) {
    const std::size_t through = sent_pace_.Through(Clock::now());
    if (through == 0) return;
    const ssize_t written = write(line_.master(), output_.data(), through);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the line is full: poll says when it has room
    output_.erase(0, static_cast<std::size_t>(written));
    sent_pace_.Take(static_cast<std::size_t>(written));
    if (output_.size() < kOutputLimit / 2) dropped_output_ = 0;
    TopUpFlood(Clock::now());
  }
}

void ConsoleSim::Record(const std::string& text) {
  const auto since_start =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_);
  const std::string line = FormatLogLine({since_start, text}) + "\n";
  log_.Add({since_start, text});
  if (log_file_ != nullptr) {
    std::fputs(line.c_str(), log_file_);
    std::fflush(log_file_);
  }
  if (options_.log_to_stdout) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  }
  changed_.notify_all();
}

void ConsoleSim::RestartMisbehaviour(Clock::time_point now) {
  const Misbehaviour& misbehaviour = options_.misbehaviour;
  misbehaviour_set_ = now;
  reads_seen_ = 0;
  commands_seen_ = 0;
  flood_sent_ = 0;
  mix_random_.seed(misbehaviour.reply_mix.seed);
  mixed_ = {};
  next_unasked_.reset();
  unasked_after_read_.clear();
  if (misbehaviour.unasked_every_ms > 0) {
    next_unasked_ = now + std::chrono::milliseconds(misbehaviour.unasked_every_ms);
  }
  vanish_at_.reset();
  if (misbehaviour.vanish_after_ms > 0) {
    vanish_at_ = now + std::chrono::milliseconds(misbehaviour.vanish_after_ms);
  }
}

bool ConsoleSim::OpenLine() {
  if (!line_.Open(&error_)) return false;
  if (!options_.link_path.empty() && !PointLink(options_.link_path, line_.slave_path(), &error_)) {
    line_.Close();
    return false;
  }
  return true;
}

void ConsoleSim::CloseLine() {
  RemoveLinkTo(options_.link_path, line_.slave_path());
  line_.Close();
  output_.clear();
  sent_pace_.Clear();
  received_.clear();
  received_pace_.Clear();
  delayed_.clear();
  unasked_after_read_.clear();
  framer_.Reset();
}

bool ConsoleSim::VanishNow() {
  if (!line_.is_open()) return false;
  Report("vanished from " + line_.slave_path());
  CloseLine();
  if (options_.misbehaviour.return_after_ms >= 0) {
    return_at_ = Clock::now() + std::chrono::milliseconds(options_.misbehaviour.return_after_ms);
  }
  return true;
}

bool ConsoleSim::ReturnNow() {
  return_at_.reset();
  if (line_.is_open()) return false;
  if (!OpenLine()) {
    Report("could not come back: " + error_);
    return false;
  }
  Report("back on " + line_.slave_path());
  return true;
}

void ConsoleSim::Wake() {
  if (wake_fd_ < 0) return;
  const std::uint64_t one = 1;
  // A full counter still wakes the poll, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t ignored = write(wake_fd_, &one, sizeof one);
}

void ConsoleSim::Report(const std::string& what) {
  if (options_.report) options_.report(what);
}

std::chrono::milliseconds ConsoleSim::SinceStart() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
}

}  // namespace sim
