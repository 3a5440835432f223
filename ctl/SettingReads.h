// Reading all settings of the console, as the window's refresh reads them.
#pragma once

#include <optional>
#include <string>

#include "ctl/RegisterReader.h"
#include "protocol/SettingValues.h"

// Every setting and the in-hand register, each register read once and tried
// once more when it gave no value. Nothing when a register gave no value
// either time; `failure` then names it.
std::optional<SettingValues> ReadSettings(RegisterReader& reader, std::string* failure);
