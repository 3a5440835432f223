// Setting requests, from a setting file or from arguments, and the setting
// file that a backup writes.
//
// A setting file is UTF-8 text with one name=value per line; blanks around
// the "=" are allowed, "#" starts a comment, and every name may stand once.
#pragma once

#include <string>
#include <vector>

#include "protocol/RefusalSummary.h"
#include "protocol/SettingValues.h"

// Reads a whole setting file. Every line that is refused adds one message
// that begins with "FILE:LINE: "; the request holds only what was accepted.
SettingValues ParseSettingFile(const std::string& text, const std::string& fileName,
                               RefusalList* refusals);

// Reads name=value arguments as the lines of a file; a refusal begins with
// "argument N: ".
SettingValues ParseSettingArguments(const std::vector<std::string>& arguments,
                                    RefusalList* refusals);

// All eleven values in their fixed order, under one comment line. Every
// value must be present.
std::string FormatSettingFile(const SettingValues& values, const std::string& comment);
