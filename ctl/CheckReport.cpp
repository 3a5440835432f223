/*
 * Turns the outcomes of a facility check into rows, JSON and an exit status. For rows, WidthsOf
 * measures the consoles beforehand and CheckRow pads each row to those widths, so rows can be
 * printed one by one before the later outcomes are known. Consoles and outcomes are parallel
 * lists: index i means the same console in both.
 */
#include "ctl/CheckReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ctl/DifferenceRows.h"
#include "ctl/ExitCodes.h"
#include "ctl/JsonOutput.h"
#include "protocol/Printable.h"

namespace {

const char Gap[] = "   ";

using Json = nlohmann::ordered_json;

// A column counts characters: one that UTF-8 writes in several bytes is
// shown as one.
size_t ShownWidth(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are left out of the count: "é" is the
  // bytes C3 A9, and only C3 is counted, giving 1.
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Padded(const std::string& text, size_t width) {
  // The min keeps the unsigned subtraction from wrapping when the text is wider than the column;
  // it then gets no padding.
  return text + std::string(width - std::min(width, ShownWidth(text)), ' ');
}

// False for an empty list, so CheckExitCode gives ExitDone when there are no consoles.
bool Any(const std::vector<ConsoleOutcome>& outcomes, ConsoleState state) {
  return std::any_of(outcomes.begin(), outcomes.end(),
                     [state](const ConsoleOutcome& outcome) { return outcome.state == state; });
}

}  // namespace

std::string StateName(ConsoleState state) {
  switch (state) {
    case ConsoleState::AsPlanned:
      return "as planned";
    case ConsoleState::Differs:
      return "differs";
    case ConsoleState::NoPlan:
      return "no plan";
    case ConsoleState::NoReply:
      return "no reply";
    case ConsoleState::CannotOpen:
      return "cannot open";
    case ConsoleState::Held:
      return "held by another program";
    case ConsoleState::TimedOut:
      return "timed out";
  }
  return "";
}

std::string StateText(const ConsoleOutcome& outcome) {
  if (outcome.state == ConsoleState::CannotOpen) return "cannot open: " + Printable(outcome.cause);
  if (outcome.state != ConsoleState::Differs) return StateName(outcome.state);
  std::string names;
  for (const SettingDifference& difference : outcome.differences)
    names += (names.empty() ? "" : ", ") + difference.name;
  return "differs: " + names;
}

RowWidths WidthsOf(const std::vector<PlannedConsole>& consoles) {
  RowWidths widths;
  for (const PlannedConsole& planned : consoles) {
    widths.name = std::max(widths.name, planned.console.name.size());
    // Measured in the Printable form because that is what CheckRow prints.
    widths.port = std::max(widths.port, ShownWidth(Printable(planned.console.port)));
  }
  return widths;
}

std::string CheckRow(const FacilityConsole& console, const ConsoleOutcome& outcome,
                     const RowWidths& widths) {
  return Padded(console.name, widths.name) + Gap + Padded(Printable(console.port), widths.port) +
         Gap + StateText(outcome) + "\n";
}

std::string CheckJson(const std::vector<PlannedConsole>& consoles,
                      const std::vector<ConsoleOutcome>& outcomes) {
  Json json = Json::object();
  for (size_t i = 0; i < consoles.size(); ++i) {
    const ConsoleOutcome& outcome = outcomes[i];
    Json member = {{"port", consoles[i].console.port}};
    // A console without a plan file still gets the member, as null, so readers find "plan" in
    // every console's object.
    member["plan"] = consoles[i].planPath.empty() ? Json(nullptr) : Json(consoles[i].planPath);
    member["state"] = StateName(outcome.state);
    if (!outcome.cause.empty()) member["cause"] = outcome.cause;
    if (outcome.state == ConsoleState::Differs)
      member["differences"] = DifferenceRows(outcome.differences);
    json[consoles[i].console.name] = member;
  }
  return JsonOutputLine(json);
}

// The order of the tests is the ranking: one port that cannot be opened outweighs any number of
// differing consoles. A timed-out console counts as one that did not answer.
int CheckExitCode(const std::vector<ConsoleOutcome>& outcomes) {
  if (Any(outcomes, ConsoleState::CannotOpen)) return ExitPort;
  if (Any(outcomes, ConsoleState::NoReply) || Any(outcomes, ConsoleState::TimedOut))
    return ExitNoAnswer;
  if (Any(outcomes, ConsoleState::Differs)) return ExitDiffersFromFile;
  return ExitDone;
}
