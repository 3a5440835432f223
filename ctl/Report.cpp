#include "ctl/Report.h"

#include "ctl/SettingNames.h"
#include "protocol/FaderLaw.h"

namespace {

const char Gap[] = "   ";

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

}  // namespace

std::string SettingsText(const SettingValues& values) {
  std::string text;
  for (Setting setting : AllSettings)
    text +=
        std::string(InfoOf(setting).caption) + Gap + InfoOf(setting).items[*values[setting]] + "\n";
  text += std::string("In-hand") + Gap + std::to_string(*values.inHand) + " (fader position " +
          std::to_string(InHandPositionFor(*values.inHand)) + ")\n";
  return text;
}

std::string SettingsJson(const SettingValues& values) {
  std::string json = "{";
  for (Setting setting : AllSettings)
    json += Quoted(NameOf(setting)) + ": " + Quoted(ValueNamesOf(setting)[*values[setting]]) + ", ";
  json += Quoted(InHandName) + ": " + std::to_string(*values.inHand) + "}\n";
  return json;
}

std::string Differences(const SettingValues& expected, const SettingValues& readBack) {
  std::string text;
  auto add = [&text](const std::string& name, const std::string& read, const std::string& set) {
    text += (text.empty() ? "" : "; ") + name + " reads " + read + ", not " + set;
  };
  for (Setting setting : AllSettings) {
    if (!expected[setting] || expected[setting] == readBack[setting]) continue;
    const std::vector<const char*>& names = ValueNamesOf(setting);
    add(NameOf(setting), names[*readBack[setting]], names[*expected[setting]]);
  }
  if (expected.inHand && expected.inHand != readBack.inHand)
    add(InHandName, std::to_string(*readBack.inHand), std::to_string(*expected.inHand));
  return text;
}
