// What check prints: a row per console in the file's order, or one JSON
// object; and the exit status of the whole facility.
#pragma once

#include <string>
#include <vector>

#include "ctl/ConsoleCheck.h"
#include "ctl/FacilityInput.h"

// "as planned", "differs: ch3, phone1", "no plan", "no reply",
// "cannot open: no such device", "held by another program", "timed out".
std::string StateText(const ConsoleOutcome& outcome);

// The state alone, as the JSON names it: "as planned", "differs", ...
std::string StateName(ConsoleState state);

// How wide the name and the port columns are for these consoles.
struct RowWidths {
  size_t name = 0;
  size_t port = 0;
};
RowWidths WidthsOf(const std::vector<PlannedConsole>& consoles);

// "studio3   COM3          differs: phone1", and a line feed.
std::string CheckRow(const FacilityConsole& console, const ConsoleOutcome& outcome,
                     const RowWidths& widths);

// {"studio1":{"port":"COM1","plan":"/srv/plans/studio1.conf","state":"as planned"},
//  "studio3":{...,"state":"differs","differences":[...]}, ...}, members in
// the file's order.
std::string CheckJson(const std::vector<PlannedConsole>& consoles,
                      const std::vector<ConsoleOutcome>& outcomes);

// 0 when every console is as planned, has no plan or is held by another
// program; else 2 when any cannot be opened, else 3 when any did not
// answer, else 5 when any differs.
int CheckExitCode(const std::vector<ConsoleOutcome>& outcomes);
