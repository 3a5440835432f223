// fader: one fader's position, once or as it moves.
#include <thread>

#include "ctl/Commands.h"
#include "ctl/ExitCodes.h"
#include "ctl/RegisterReader.h"
#include "ctl/Report.h"
#include "ctl/Session.h"
#include "ctl/StopSignals.h"
#include "ctl/TimeStamp.h"
#include "journal/JournalEntry.h"
#include "protocol/RegisterMap.h"

namespace {

// As often as the window's fader panel polls.
const std::chrono::milliseconds PollInterval(300);
const std::chrono::milliseconds StopCheckInterval(20);

std::string Reading(const Invocation& invocation, int value) {
  if (invocation.json) return FaderJson(invocation.fader, value);
  return "Fader " + std::to_string(invocation.fader) + "   " + std::to_string(value) + "\n";
}

// JSON gives the time as RFC 3339 with its zone, as the journal does; the
// text as the monitor's lines show it.
std::string StampedReading(const Invocation& invocation, int value) {
  const auto now = std::chrono::system_clock::now();
  if (invocation.json) return FaderJson(invocation.fader, value, JournalTimeOf(now));
  return TimeStamp(now) + "  " + Reading(invocation, value);
}

// Sleeps until `until`, waking early for a stop request.
void SleepUntil(std::chrono::steady_clock::time_point until) {
  while (!StopRequested() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(StopCheckInterval);
}

int Watch(const Invocation& invocation, ConsoleLine& line, RegisterReader& reader, int address) {
  std::optional<int> shown;
  bool answering = true;
  while (!StopRequested()) {
    const auto pollStarted = std::chrono::steady_clock::now();
    std::optional<int> value = reader.Read(address);
    if (line.Failed()) return PortFailed(line);
    // Like the window's panel, a poll without a value shows nothing; the
    // user hears once that the console stopped answering.
    if (!value && answering) Complain(ExitDone, "the console does not answer");
    answering = value.has_value();
    if (value && value != shown) {
      if (!Print(StampedReading(invocation, *value))) return ExitOutput;
      shown = value;
    }
    SleepUntil(pollStarted + PollInterval);
  }
  return ExitDone;
}

}  // namespace

int RunFader(const Invocation& invocation) {
  std::unique_ptr<ConsoleLine> line = OpenLine(invocation);
  if (!line) return ExitPort;
  RegisterReader reader(*line);
  const int address = FirstFaderRegister + invocation.fader - 1;
  if (invocation.watch) return Watch(invocation, *line, reader, address);
  std::optional<int> value = reader.Read(address);
  if (!value) value = reader.Read(address);
  if (!value) return NoAnswer(*line, "the console did not answer");
  if (!Print(Reading(invocation, *value))) return ExitOutput;
  return ExitDone;
}
