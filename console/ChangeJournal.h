// The window's changes in the change journal: one line for each setting
// changed, each trim, each in-hand write and each line typed in the terminal
// view, written once the commands have gone out.
#pragma once

#include <optional>
#include <string>

// Notes a change to the console on the open port; `command` is every byte
// that went out for it. A journal that cannot be written holds nothing back:
// the terminal shows one line naming the file and the cause, once per run.
void JournalChange(const std::string& setting, const std::optional<std::string>& oldValue,
                   const std::optional<std::string>& newValue, const std::string& command);
