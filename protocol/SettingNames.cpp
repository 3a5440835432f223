/*
 * Maps settings and their items to the words used in files and arguments, and back. The position
 * of a word in its table is the item number, so the forward lookups index the tables and the
 * reverse ones search them; a reordered table would change what existing files mean.
 */
#include "protocol/SettingNames.h"

const char InHandName[] = "inhand";

namespace {

// Indexed by the Setting enum's value: the order here must follow the enum's.
const char* const Names[] = {"ch1",  "ch2",    "ch3",    "ch4",   "ch9",
                             "ch10", "phone1", "phone2", "tally", "autocue"};

const std::vector<const char*> MicLine = {"mic", "line"};
const std::vector<const char*> AnalogDigital = {"analog", "digital"};
// Item n from 1 up is channel n + 1: "ch5" is item 4.
const std::vector<const char*> PhoneChannels = {"off", "ch2", "ch3", "ch4", "ch5",
                                                "ch6", "ch7", "ch8", "ch9", "ch10"};
const std::vector<const char*> PulsedContinuous = {"pulsed", "continuous"};
const std::vector<const char*> OnOff = {"on", "off"};

const int HighestRegisterValue = 0xFFFF;

}  // namespace

const char* NameOf(Setting setting) { return Names[static_cast<int>(setting)]; }

const std::vector<const char*>& ValueNamesOf(Setting setting) {
  switch (setting) {
    case Setting::Chan1Mic:
    case Setting::Chan2Mic:
      return MicLine;
    case Setting::Chan3AD:
    case Setting::Chan4AD:
    case Setting::Chan9AD:
    case Setting::Chan10AD:
      return AnalogDigital;
    case Setting::Phone1Chan:
    case Setting::Phone2Chan:
      return PhoneChannels;
    case Setting::Tally:
      return PulsedContinuous;
    case Setting::AutoCue:
      return OnOff;
  }
  // Reached only by a value outside the enum; every setting returns above.
  return OnOff;
}

std::string ValueChoices(Setting setting) {
  const std::vector<const char*>& names = ValueNamesOf(setting);
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // The last name gets " or " and the ones between get a comma: "pulsed or continuous", "off,
    // ch2, ..., ch9 or ch10".
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

std::optional<Setting> SettingNamed(const std::string& name) {
  for (Setting setting : AllSettings)
    if (name == NameOf(setting)) return setting;
  return std::nullopt;
}

std::optional<int> ItemNamed(Setting setting, const std::string& value) {
  const std::vector<const char*>& names = ValueNamesOf(setting);
  for (size_t item = 0; item < names.size(); ++item)
    if (value == names[item]) return static_cast<int>(item);
  return std::nullopt;
}

std::optional<int> InHandNamed(const std::string& value) {
  // Five digits at most keep the number at 99999 or less, so the sum cannot overflow before the
  // range test: "65535" passes, "70000" is refused there. Leading zeros count as digits.
  if (value.empty() || value.size() > 5) return std::nullopt;
  int number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number > HighestRegisterValue) return std::nullopt;
  return number;
}
