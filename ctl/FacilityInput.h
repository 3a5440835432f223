// The facility file that check and backup --facility take, with the plan of
// every console: read and checked whole before any port is opened.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ctl/FacilityFile.h"
#include "protocol/SettingValues.h"

struct PlannedConsole {
  FacilityConsole console;
  std::string planPath;               // where the plan was read; empty: no plan
  std::optional<SettingValues> plan;  // what the plan asks for
};

// The consoles of the facility file at `path`, each with its plan read.
// False with one message per refusal: of the file, of a line, of a plan that
// cannot be read or that a setting file may not hold. A file without a
// console is refused too: a check of nothing would pass.
bool LoadFacility(const std::string& path, std::vector<PlannedConsole>* consoles,
                  std::vector<std::string>* refusals);

// The ports of these consoles, as their lines give them.
std::vector<std::string> PortsOf(const std::vector<PlannedConsole>& consoles);
