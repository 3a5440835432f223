// check --plugin: the facility's state as monitoring systems read a check
// plugin's output. The first line is the service's status, a text and the
// performance data:
//
//   BRENNICK CONSOLES WARNING - 11 of 12 as planned. studio3 differs: phone1 | consoles=12
//   planned=11 differ=1 silent=0 unreachable=0
//
// then one line per console that is not as planned. The exit status is the
// status: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN. No text holds a ";", which
// Nagios would turn into ":".
#pragma once

#include <string>
#include <vector>

#include "ctl/ConsoleCheck.h"
#include "ctl/FacilityInput.h"

enum PluginStatus { PluginOk = 0, PluginWarning = 1, PluginCritical = 2, PluginUnknown = 3 };

// OK: as planned or no plan; WARNING: differs or held by another program;
// CRITICAL: no reply, cannot be opened, or timed out.
PluginStatus StatusOf(ConsoleState state);
PluginStatus FacilityStatus(const std::vector<ConsoleOutcome>& outcomes);

// The whole output of a run whose consoles are checked or timed out, with
// `notes` (such as the unusable lines of ports.conf) at its end.
std::string PluginOutput(const std::vector<PlannedConsole>& consoles,
                         const std::vector<ConsoleOutcome>& outcomes,
                         const std::vector<std::string>& notes = {});

// The output when nothing could be checked: "BRENNICK CONSOLES UNKNOWN - "
// and the first reason, then a line for each further one.
std::string PluginUnknownOutput(const std::vector<std::string>& reasons);
