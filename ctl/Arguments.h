// brennick-ctl's command line:
//   brennick-ctl [--port PORT] [--json] COMMAND [ARGS]
// A command that takes a facility file works every console in it instead of
// one port.
#pragma once

#include <string>
#include <vector>

struct Invocation {
  std::string port = "COM1";
  bool portGiven = false;  // journal: --port picks the lines of one port
  bool json = false;
  std::string command;
  // What follows the command: name=value settings, a file, or the text to send.
  std::vector<std::string> operands;
  int fader = 0;             // fader: 1 to 99
  bool watch = false;        // fader --watch
  int waitMs = 500;          // send --wait
  std::string logPath;       // monitor --log
  std::string since;         // journal --since
  std::string facilityPath;  // backup --facility
  bool plugin = false;       // check --plugin
  int jobs = 16;             // check, backup --facility: consoles open at once
  int timeoutSeconds = 10;   // check --plugin: the whole run's time
};

enum class ArgumentsResult { Run, Help, Version, Refused };

// Checks the whole command line; on Refused, `error` says what is wrong.
ArgumentsResult ParseArguments(const std::vector<std::string>& arguments, Invocation* invocation,
                               std::string* error);

// Whether the command line asks for a monitoring plugin's run: a monitoring
// system reads its every end, --help and a refusal included, by the plugin's
// exit status.
bool IsPluginRun(const std::vector<std::string>& arguments);

extern const char Usage[];
// "brennick-ctl 1.0.0" and a line feed.
extern const char VersionLine[];
