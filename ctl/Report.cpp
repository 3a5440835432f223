/*
 * Formats settings, comparisons and fader readings as text for people or as JSON lines. The text
 * functions walk the settings or the difference rows and append to one string, while the JSON ones
 * build an ordered object and pass it to JsonOutputLine. Nothing is printed here; the caller gets
 * the finished string, line ends included where the output is made of lines.
 */
#include "ctl/Report.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "ctl/DifferenceRows.h"
#include "ctl/JsonOutput.h"
#include "protocol/SettingNames.h"

namespace {

const char Gap[] = "   ";

// Keys keep the order they are given in: the window's order of settings.
using Json = nlohmann::ordered_json;

// The minimum keeps the unsigned subtraction from wrapping: text longer than the width comes back
// unpadded. Widths count bytes.
std::string Padded(const std::string& text, size_t width) {
  return text + std::string(width - std::min(width, text.size()), ' ');
}

}  // namespace

// Each value is dereferenced unchecked and, but for in-hand, serves as the index into its
// setting's items, so an absent or out-of-range value must not get here.
std::string SettingsText(const SettingValues& values) {
  std::string text;
  for (Setting setting : AllSettings)
    text +=
        std::string(InfoOf(setting).caption) + Gap + InfoOf(setting).items[*values[setting]] + "\n";
  text += std::string(InHandCaption) + Gap + InHandText(*values.inHand) + "\n";
  return text;
}

std::string SettingsJson(const SettingValues& values) {
  Json json = Json::object();
  for (Setting setting : AllSettings)
    json[NameOf(setting)] = ValueNamesOf(setting)[*values[setting]];
  json[InHandName] = *values.inHand;
  return JsonOutputLine(json);
}

std::string Differences(const SettingValues& expected, const SettingValues& readBack) {
  std::string text;
  // The read-back goes in as the console's side and the expected values as the file's, which gives
  // "reads" and "not" their right values.
  for (const SettingDifference& difference : CompareSettings(readBack, expected))
    text += (text.empty() ? "" : "; ") + difference.name + " reads " + difference.consoleValue +
            ", not " + difference.fileValue;
  return text;
}

// The console's value is taken as the old one and the file's as the new one, so the comparison
// must be made in that direction.
std::string Changes(const std::vector<SettingDifference>& differences) {
  std::string text;
  for (const SettingDifference& difference : differences)
    text += difference.name + ": " + difference.consoleValue + " -> " + difference.fileValue + "\n";
  return text;
}

std::string DifferencesText(const std::vector<SettingDifference>& differences) {
  if (differences.empty()) return "The console is set as the file says\n";
  std::vector<std::array<std::string, 3>> rows = {{"Setting", "Console", "File"}};
  for (const SettingDifference& difference : differences)
    rows.push_back({difference.caption, difference.consoleText, difference.fileText});
  // Only the first two columns are measured, heading included, so "Setting" keeps the first at
  // least 7 wide. The last column is not padded, and short texts in it leave no trailing spaces.
  size_t widths[2] = {0, 0};
  for (const auto& row : rows)
    for (size_t column = 0; column < 2; ++column)
      widths[column] = std::max(widths[column], row[column].size());
  std::string text;
  for (const auto& row : rows)
    text += Padded(row[0], widths[0]) + Gap + Padded(row[1], widths[1]) + Gap + row[2] + "\n";
  return text;
}

std::string DifferencesJson(const std::string& port, const std::string& file,
                            const std::vector<SettingDifference>& differences) {
  return JsonOutputLine(
      {{"port", port}, {"file", file}, {"differences", DifferenceRows(differences)}});
}

std::vector<std::string> SharedDigitalInputWarnings(const SettingValues& values) {
  const Setting pairs[][2] = {{Setting::Chan3AD, Setting::Chan9AD},
                              {Setting::Chan4AD, Setting::Chan10AD}};
  std::vector<std::string> warnings;
  // Item 1 is the digital input. An absent value compares unequal to 1, so a pair that is only
  // partly known gives no warning.
  for (const auto& pair : pairs)
    if (values[pair[0]] == 1 && values[pair[1]] == 1)
      warnings.push_back(std::string(InfoOf(pair[0]).caption) + " and " + InfoOf(pair[1]).caption +
                         " both read digital; restore refuses that, so choose one of them in "
                         "the file before restoring it");
  return warnings;
}

std::string FaderJson(int fader, int value, const std::string& time) {
  Json json = Json::object();
  // Added first because the object keeps insertion order.
  if (!time.empty()) json["time"] = time;
  json["fader"] = fader;
  json["value"] = value;
  return JsonOutputLine(json);
}
