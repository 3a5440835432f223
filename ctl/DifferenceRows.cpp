/*
 * Copies each difference into one JSON object, in the order given and with the keys kept as
 * written here.
 */
#include "ctl/DifferenceRows.h"

nlohmann::ordered_json DifferenceRows(const std::vector<SettingDifference>& differences) {
  // An array from the start: without differences the result is [], not null.
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const SettingDifference& difference : differences)
    rows.push_back({{"setting", difference.name},
                    {"caption", difference.caption},
                    {"console", difference.consoleValue},
                    {"file", difference.fileValue},
                    {"console_text", difference.consoleText},
                    {"file_text", difference.fileText}});
  return rows;
}
