/*
 * Reads one console and sorts each way this can fail into a ConsoleState. CheckConsole passes its
 * own outcome as the failure to fill, so when the read fails that outcome is already the finished
 * result.
 */
#include "ctl/ConsoleCheck.h"

#include "ctl/RegisterReader.h"
#include "ctl/SettingReads.h"
#include "ctl/StoppableOpen.h"
#include "line/ConsoleLine.h"
#include "ports/OpenFailure.h"

std::optional<SettingValues> ReadConsoleSettings(const std::string& port, ConsoleOutcome* failure) {
  std::string error, cause;
  std::unique_ptr<ConsoleLine> line = OpenLineUnlessStopped(port, &error, &cause);
  if (!line) {
    failure->state =
        cause == ports::kHeldByAnotherProgram ? ConsoleState::Held : ConsoleState::CannotOpen;
    failure->cause = cause;
    return std::nullopt;
  }
  RegisterReader reader(*line);
  std::string silence;
  std::optional<SettingValues> values = ReadSettings(reader, &silence);
  if (values) return values;
  // A line that was turned away counts as Held even if it has also failed, so this is asked first.
  // NoReply is what remains when the line itself reports no trouble.
  if (line->TurnedAway()) {
    failure->state = ConsoleState::Held;
  } else if (line->Failed()) {
    failure->state = ConsoleState::CannotOpen;
    failure->cause = "the port failed in use; the device may have gone";
  } else {
    failure->state = ConsoleState::NoReply;
    failure->cause = silence;
  }
  return std::nullopt;
}

ConsoleOutcome CheckConsole(const std::string& port, const std::optional<SettingValues>& plan) {
  ConsoleOutcome outcome;
  std::optional<SettingValues> console = ReadConsoleSettings(port, &outcome);
  if (!console) return outcome;
  // Looked at only after the read, so a console without a plan still has to answer.
  if (!plan) {
    outcome.state = ConsoleState::NoPlan;
    return outcome;
  }
  outcome.differences = CompareSettings(*console, *plan);
  outcome.state = outcome.differences.empty() ? ConsoleState::AsPlanned : ConsoleState::Differs;
  return outcome;
}
