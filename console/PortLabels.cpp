/*
 * Turns a COM number, its port entry and the link's condition into display text, keeping no state
 * between calls. Menu items get their ampersands doubled, while the window caption and the report
 * lines share one unescaped port-and-device form.
 */
#include "console/PortLabels.h"

namespace {

const char* const WindowTitle = "Brennick Console Setup";

const char* ConditionText(LinkCondition condition) {
  switch (condition) {
    case LinkCondition::Connecting:
      return "connecting";
    case LinkCondition::Connected:
      return "connected";
    case LinkCondition::NoReply:
      return "no reply";
    case LinkCondition::RepliesUnreadable:
      return "replies unreadable";
    case LinkCondition::CannotOpen:
      return "cannot open";
    case LinkCondition::Lost:
      return "lost, trying again";
    // Of the named conditions only NotYetOpened lands here, and LinkCaption returns before asking
    // for its text.
    default:
      return "";
  }
}

// A menu caption takes "&" as the mark of its mnemonic; a product name means
// the character itself.
std::string WithoutMnemonics(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    // One extra mark goes in ahead of each "&", so "A&B" becomes "A&&B".
    if (c == '&') escaped += '&';
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::string PortAndDevice(int number, const ports::PortEntry& port) {
  return "COM" + std::to_string(number) + " (" + port.name + ")";
}

std::string PortItemCaption(int number, const ports::PortEntry& port) {
  return "COM" + std::to_string(number) + "   " + WithoutMnemonics(ports::PortDeviceLabel(port));
}

std::string LinkCaption(int number, const ports::PortEntry& port, LinkCondition condition) {
  if (condition == LinkCondition::NotYetOpened) return WindowTitle;
  // Without a device the condition is left out, so even CannotOpen shows as "no port".
  if (port.device.empty()) return std::string(WindowTitle) + " - no port";
  return std::string(WindowTitle) + " - " + PortAndDevice(number, port) + ": " +
         ConditionText(condition);
}
