// A reader of a check plugin's first line as monitoring systems read it, by
// the Monitoring Plugins Development Guidelines:
//
//   SERVICE STATUS - text | 'label'=value[UOM];[warn];[crit];[min];[max] ...
//
// The status word is OK, WARNING, CRITICAL or UNKNOWN; "|" may stand once,
// and the performance data after it are blank-separated label=value pairs.
// The text holds no ";": Nagios turns each into ":".
#pragma once

#include <map>
#include <optional>
#include <string>

struct PluginLine {
  std::string service;  // "BRENNICK CONSOLES"
  std::string status;
  std::string text;
  std::map<std::string, std::string> performance;  // label -> value, without unit or limits
};

// The parts of the line, or nothing with `why` saying what breaks the format.
std::optional<PluginLine> ParsePluginLine(const std::string& line, std::string* why);

// The exit status that goes with a status word: OK 0, WARNING 1, CRITICAL 2,
// UNKNOWN 3.
int PluginExitStatus(const std::string& status);
