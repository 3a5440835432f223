// brennick-ctl's changes in the change journal, one line for each setting
// changed and each text sent. A journal that cannot be written holds no
// change back: the user is warned once, on standard error.
#pragma once

#include <optional>
#include <string>

#include "ctl/Arguments.h"

// Notes a change that has just gone out to the console of `invocation`'s
// port; `command` is every byte that went out for it.
void JournalChange(const Invocation& invocation, const std::string& setting,
                   const std::optional<std::string>& oldValue,
                   const std::optional<std::string>& newValue, const std::string& command);
