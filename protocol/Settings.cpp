/*
 * Holds the table of the console's settings and translates between an item number, the register
 * bits that show it and the commands that choose it. Reading goes from SettingRegisters to
 * SettingsIn to ItemFromRegister, so one register value can serve several settings. Writing goes
 * through CommandsFor, which sends only the setting it is given; the caller must ask
 * PartnerToReset whether another channel has to change too.
 */
#include "protocol/Settings.h"

#include <cstdio>

#include "protocol/Commands.h"
#include "protocol/RegisterMap.h"

namespace {

// The console needs a moment between storing "Off" in a phone register and
// the save that keeps it.
const int PhoneOffPauseMs = 500;

// Infos copies this list when it is initialized, so it must stay defined above Infos.
const std::vector<const char*> PhoneItems = {"Off",  "CH 2", "CH 3", "CH 4", "CH 5",
                                             "CH 6", "CH 7", "CH 8", "CH 9", "CH 10"};

// Indexed by the Setting enum's value, so rows must keep the enum's order. Items must also match
// the order of the value names that files use.
const SettingInfo Infos[] = {
    {"Channel 1", MicRegister, {"Mic", "Line"}},
    {"Channel 2", MicRegister, {"Mic", "Line"}},
    {"Channel 3", InputRegister, {"Analog", "Digital 1"}},
    {"Channel 4", InputRegister, {"Analog", "Digital 2"}},
    {"Channel 9", InputRegister, {"Analog", "Digital 1"}},
    {"Channel 10", InputRegister, {"Analog", "Digital 2"}},
    {"Phone 1", Phone1Register, PhoneItems},
    {"Phone 2", Phone2Register, PhoneItems},
    {"Output Tallies", TallyRegister, {"Pulsed", "Continuous"}},
    {"AutoCue", AutoCueRegister, {"On", "Off"}},
};

int Bit(int value, int bit) { return (value >> bit) & 1; }

// 1 to 9 name that item, 10 the last item, "CH 10"; every other value shows
// "Off".
int PhoneItem(int value) {
  if (value < 1 || value > 10) return 0;
  return value < 10 ? value : 9;
}

std::string Format(const char* format, int number) {
  char text[32];
  // The precision in "%.02d" pads to two digits: channel 3 gives "03", channel 10 gives "10".
  // snprintf cuts a text that would not fit.
  snprintf(text, sizeof text, format, number);
  return text;
}

std::vector<CommandStep> Send(const std::string& text) { return {{0, text}}; }

std::vector<CommandStep> PhoneOffCommands(int phoneRegister) {
  return {{0, WriteRegisterCommand(phoneRegister, PhoneOff)}, {PhoneOffPauseMs, SaveCommand}};
}

// Channels 3, 4, 9 and 10 choose their input with "AB nnA!" and "AB nnB!".
std::vector<CommandStep> InputCommands(int channel, int item) {
  return Send(Format(item == 0 ? "AB %.02dA!" : "AB %.02dB!", channel));
}

}  // namespace

// Settings that share a register must stand next to each other, because SettingRegisters drops
// only adjacent repeats.
const std::vector<Setting> AllSettings = {
    Setting::Chan1Mic, Setting::Chan2Mic,   Setting::Chan3AD,    Setting::Chan4AD, Setting::Chan9AD,
    Setting::Chan10AD, Setting::Phone1Chan, Setting::Phone2Chan, Setting::Tally,   Setting::AutoCue,
};

const SettingInfo& InfoOf(Setting setting) { return Infos[static_cast<int>(setting)]; }

// Compares each address with the last one added: the two microphone settings yield one address,
// and so do the four input settings, which saves reading a register twice.
std::vector<int> SettingRegisters() {
  std::vector<int> addresses;
  for (Setting setting : AllSettings)
    if (addresses.empty() || addresses.back() != InfoOf(setting).address)
      addresses.push_back(InfoOf(setting).address);
  return addresses;
}

std::vector<Setting> SettingsIn(int address) {
  std::vector<Setting> settings;
  for (Setting setting : AllSettings)
    if (InfoOf(setting).address == address) settings.push_back(setting);
  return settings;
}

int ItemFromRegister(Setting setting, int value) {
  switch (setting) {
    case Setting::Chan1Mic:
      // The microphone bits run opposite to the input bits: a set bit means "Mic", item 0. A
      // register value of 1 therefore shows channel 1 on Mic and channel 2 on Line.
      return Bit(value, 0) ? 0 : 1;
    case Setting::Chan2Mic:
      return Bit(value, 1) ? 0 : 1;
    case Setting::Chan3AD:
      // A set bit means digital, item 1. The value 0x0108 has bits 3 and 8 set, so channels 4 and
      // 9 are digital while 3 and 10 are analog.
      return Bit(value, 2);
    case Setting::Chan4AD:
      return Bit(value, 3);
    case Setting::Chan9AD:
      return Bit(value, 8);
    case Setting::Chan10AD:
      return Bit(value, 9);
    case Setting::Phone1Chan:
    case Setting::Phone2Chan:
      return PhoneItem(value);
    case Setting::Tally:
      return Bit(value, 13);
    case Setting::AutoCue:
      // A set bit shows item 1, which is "Off" for this setting.
      return Bit(value, 2);
  }
  return 0;
}

std::vector<CommandStep> CommandsFor(Setting setting, int item) {
  switch (setting) {
    case Setting::Chan1Mic:
      return Send(item == 0 ? "MC 1+!" : "MC 1-!");
    case Setting::Chan2Mic:
      return Send(item == 0 ? "MC 2+!" : "MC 2-!");
    case Setting::Chan3AD:
      return InputCommands(3, item);
    case Setting::Chan4AD:
      return InputCommands(4, item);
    case Setting::Chan9AD:
      return InputCommands(9, item);
    case Setting::Chan10AD:
      return InputCommands(10, item);
    case Setting::Phone1Chan:
      if (item == 0) return PhoneOffCommands(Phone1Register);
      // Item 0 is "Off" and item 1 is "CH 2", so the channel is the item plus one: item 4 sends
      // "M1 05P!".
      return Send(Format("M1 %.02dP!", item + 1));
    case Setting::Phone2Chan:
      // Phone 2 also keeps its channel in its register.
      if (item == 0) return PhoneOffCommands(Phone2Register);
      // The register takes the item and the command takes the channel: item 4 writes 4 and then
      // sends "M2 05P!". PhoneItem reads that 4 back as item 4.
      return {{0, WriteRegisterCommand(Phone2Register, item)}, {0, Format("M2 %.02dP!", item + 1)}};
    case Setting::Tally:
      return Send(item == 0 ? "TC -!" : "TC +!");
    case Setting::AutoCue:
      return Send(item == 0 ? "AQ +!" : "AQ -!");
  }
  return {};
}

std::optional<Setting> PartnerToReset(Setting setting, int item) {
  // Going to analog claims no digital input, so the partner may stay as it is.
  if (item == 0) return std::nullopt;
  switch (setting) {
    case Setting::Chan3AD:
      return Setting::Chan9AD;
    case Setting::Chan9AD:
      return Setting::Chan3AD;
    case Setting::Chan4AD:
      return Setting::Chan10AD;
    case Setting::Chan10AD:
      return Setting::Chan4AD;
    default:
      return std::nullopt;
  }
}
