// The settings that differ, as JSON rows: the same rows for diff and check.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "protocol/SettingComparison.h"

// [{"setting":"phone1","caption":"Phone 1","console":"ch3","file":"ch5",
//   "console_text":"CH 3","file_text":"CH 5"}, ...]
nlohmann::ordered_json DifferenceRows(const std::vector<SettingDifference>& differences);
