// A change that a program sent to a console, as the journal keeps it: one
// builder of the entry for the window and brennick-ctl alike.
#pragma once

#include <optional>
#include <string>

#include "journal/JournalEntry.h"

// The entry of a change that has just gone out, with the time, the user and
// the host filled in. `device` is what the port opened; `command` is every
// byte that went out for the change.
JournalEntry ChangeEntry(const std::string& program, const std::string& port,
                         const std::string& device, const std::string& setting,
                         const std::optional<std::string>& oldValue,
                         const std::optional<std::string>& newValue, const std::string& command);
