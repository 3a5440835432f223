// The console's ten settings: where each is kept, how a register value reads
// back as the item its radio group shows, and the commands that choose an
// item. The window's groups and brennick-ctl both work from this table.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class Setting {
  Chan1Mic,
  Chan2Mic,
  Chan3AD,
  Chan4AD,
  Chan9AD,
  Chan10AD,
  Phone1Chan,
  Phone2Chan,
  Tally,
  AutoCue,
};

// In the order the settings are read back.
extern const std::vector<Setting> AllSettings;

struct SettingInfo {
  const char* caption;             // the group's caption, "Channel 1"
  int address;                     // the register that holds it
  std::vector<const char*> items;  // the group's items from index 0
};

const SettingInfo& InfoOf(Setting setting);

// The registers that hold the settings, in the order they are read back,
// and the settings each one holds, in the order they are set from it.
std::vector<int> SettingRegisters();
std::vector<Setting> SettingsIn(int address);

// The item a register value shows: always a valid index of the group.
int ItemFromRegister(Setting setting, int value);

// One command of a choice; some must wait a moment after the one before.
struct CommandStep {
  int pauseBeforeMs;
  std::string text;
};

// What choosing `item` sends, in order. In the two-item groups every item but
// 0 counts as 1; in the phone groups every item but 0 names channel item + 1.
std::vector<CommandStep> CommandsFor(Setting setting, int item);

// A digital input serves one channel of its pair: choosing it for one channel
// puts this partner back on its analog input (item 0).
std::optional<Setting> PartnerToReset(Setting setting, int item);
