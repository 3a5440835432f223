// The names of the settings and their values, as arguments, setting files
// and JSON keys spell them: ch1=mic, phone2=ch5, inhand=1660.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/Settings.h"

extern const char InHandName[];

const char* NameOf(Setting setting);
// The value names of a setting's items, from item 0.
const std::vector<const char*>& ValueNamesOf(Setting setting);
// "mic or line", "off, ch2, ..., ch10": for messages.
std::string ValueChoices(Setting setting);

std::optional<Setting> SettingNamed(const std::string& name);
std::optional<int> ItemNamed(Setting setting, const std::string& value);
// An in-hand register value: decimal, 0 to 65535.
std::optional<int> InHandNamed(const std::string& value);
