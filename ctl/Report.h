// How brennick-ctl prints the console's settings and how they compare.
#pragma once

#include <string>
#include <vector>

#include "protocol/SettingComparison.h"
#include "protocol/SettingValues.h"

// One line per setting in the window's words, "Channel 1   Mic", and the
// in-hand line, "In-hand   1660 (fader position 32000)". Every value must be
// present.
std::string SettingsText(const SettingValues& values);

// One JSON object keyed by the setting names: {"ch1":"mic",...,"inhand":1660}.
std::string SettingsJson(const SettingValues& values);

// The settings whose read-back differs from what was expected, as
// "ch3 reads analog, not digital; inhand reads 1660, not 2000". Empty when
// all agree.
std::string Differences(const SettingValues& expected, const SettingValues& readBack);

// "ch3: analog -> digital", one line for each value that differs.
std::string Changes(const std::vector<SettingDifference>& differences);

// The rows that the window's compare shows, under a heading, in columns:
// "Phone 1   CH 3   CH 5"; or "The console is set as the file says".
std::string DifferencesText(const std::vector<SettingDifference>& differences);

// {"port":..., "file":..., "differences":[{"setting":"phone1","caption":
// "Phone 1","console":"ch3","file":"ch5","console_text":"CH 3",
// "file_text":"CH 5"}, ...]}
std::string DifferencesJson(const std::string& port, const std::string& file,
                            const std::vector<SettingDifference>& differences);

// Two channels of a pair both on their digital input: the console shows it,
// but no setting command can make it so again. One text for each such pair.
std::vector<std::string> SharedDigitalInputWarnings(const SettingValues& values);

// One fader reading: {"fader":3,"value":18000}, with the time in front when
// one is given ("2026-12-15T10:03:00.250+01:00").
std::string FaderJson(int fader, int value, const std::string& time = "");
