// How brennick-ctl prints the console's settings.
#pragma once

#include <string>

#include "ctl/SettingValues.h"

// One line per setting in the window's words, "Channel 1   Mic", and the
// in-hand line, "In-hand   1660 (fader position 32000)". Every value must be
// present.
std::string SettingsText(const SettingValues& values);

// One JSON object keyed by the setting names: {"ch1": "mic", ..., "inhand": 1660}.
std::string SettingsJson(const SettingValues& values);

// The settings whose read-back differs from what was expected, as
// "ch3 reads analog, not digital; inhand reads 1660, not 2000". Empty when
// all agree.
std::string Differences(const SettingValues& expected, const SettingValues& readBack);
