/*
 * Turns the outcomes of a console check into a status line, performance data and detail rows.
 * StatusOf grades one console, FacilityStatus takes the worst grade, and PluginOutput builds the
 * text around it. Free text goes through PluginText before it is joined to the performance data,
 * so the separator is the only "|" in the output. Consoles and outcomes are matched by index, so
 * both lists must have the same order and length.
 */
#include "ctl/PluginReport.h"

#include <algorithm>

#include "ctl/CheckReport.h"

namespace {

const char ServiceName[] = "BRENNICK CONSOLES";

const char* StatusWord(PluginStatus status) {
  switch (status) {
    case PluginOk:
      return "OK";
    case PluginWarning:
      return "WARNING";
    case PluginCritical:
      return "CRITICAL";
    case PluginUnknown:
      break;
  }
  return "UNKNOWN";
}

// Text as monitoring systems pass it on: "|" starts the performance data, so
// no text may hold one; and Nagios turns every ";" into ":". A cause in
// words ("permission denied; add the user ...") reads as well with ",",
// and a ";" in a name is written as a byte.
std::string PluginText(const std::string& text) {
  // Only the semicolon is replaced, and the space after it is copied on the next round: "denied;
  // add" becomes "denied, add", while "a;b" becomes "a\x3Bb".
  std::string safe;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ';' && i + 1 < text.size() && text[i + 1] == ' ')
      safe += ',';
    else if (c == ';' || c == '|')
      safe += c == ';' ? "\\x3B" : "\\x7C";
    else
      safe += c;
  }
  return safe;
}

size_t Count(const std::vector<ConsoleOutcome>& outcomes,
             std::initializer_list<ConsoleState> states) {
  return static_cast<size_t>(
      std::count_if(outcomes.begin(), outcomes.end(), [&](const ConsoleOutcome& outcome) {
        return std::find(states.begin(), states.end(), outcome.state) != states.end();
      }));
}

// Held and NoPlan consoles count in the total alone, so the other four numbers may add up to less
// than it.
std::string PerformanceData(const std::vector<ConsoleOutcome>& outcomes) {
  using S = ConsoleState;
  return "consoles=" + std::to_string(outcomes.size()) +
         " planned=" + std::to_string(Count(outcomes, {S::AsPlanned})) +
         " differ=" + std::to_string(Count(outcomes, {S::Differs})) +
         " silent=" + std::to_string(Count(outcomes, {S::NoReply, S::TimedOut})) +
         " unreachable=" + std::to_string(Count(outcomes, {S::CannotOpen}));
}

}  // namespace

PluginStatus StatusOf(ConsoleState state) {
  switch (state) {
    case ConsoleState::AsPlanned:
    case ConsoleState::NoPlan:
      return PluginOk;
    case ConsoleState::Differs:
    case ConsoleState::Held:
      return PluginWarning;
    case ConsoleState::NoReply:
    case ConsoleState::CannotOpen:
    case ConsoleState::TimedOut:
      return PluginCritical;
  }
  return PluginUnknown;
}

PluginStatus FacilityStatus(const std::vector<ConsoleOutcome>& outcomes) {
  PluginStatus worst = PluginOk;
  // The maximum is the worst status because the enum's values rise with severity. An empty list
  // stays PluginOk.
  for (const ConsoleOutcome& outcome : outcomes) worst = std::max(worst, StatusOf(outcome.state));
  return worst;
}

std::string PluginOutput(const std::vector<PlannedConsole>& consoles,
                         const std::vector<ConsoleOutcome>& outcomes,
                         const std::vector<std::string>& notes) {
  std::string text = std::to_string(Count(outcomes, {ConsoleState::AsPlanned})) + " of " +
                     std::to_string(outcomes.size()) + " as planned";
  std::string details;
  const RowWidths widths = WidthsOf(consoles);
  for (size_t i = 0; i < consoles.size(); ++i) {
    // A console without a plan grades as OK, yet it is named and gets a row here, because only
    // AsPlanned is left out.
    if (outcomes[i].state == ConsoleState::AsPlanned) continue;
    text += ". " + consoles[i].console.name + " " + StateText(outcomes[i]);
    details += CheckRow(consoles[i].console, outcomes[i], widths);
  }
  for (const std::string& note : notes) details += note + "\n";
  return std::string(ServiceName) + " " + StatusWord(FacilityStatus(outcomes)) + " - " +
         PluginText(text) + " | " + PerformanceData(outcomes) + "\n" + PluginText(details);
}

std::string PluginUnknownOutput(const std::vector<std::string>& reasons) {
  std::string text = std::string(ServiceName) + " " + StatusWord(PluginUnknown) + " - ";
  // Each reason ends its own line, so the first one completes the status line.
  for (const std::string& reason : reasons) text += PluginText(reason) + "\n";
  return text;
}
