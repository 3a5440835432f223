// The facility file: every console of a building, one per line,
//
//   NAME PORT [SETTINGS-FILE]
//
// with blanks between the fields and "#" starting a comment. The settings
// file is the plan for that console, as `backup` writes it. A name becomes
// the name of that console's backup file, so it is a plain file name.
#pragma once

#include <string>
#include <vector>

struct FacilityConsole {
  std::string name;  // studio3
  std::string port;  // COM1, /dev/ttyUSB0, rfc2217:studio3.example:4001
  std::string plan;  // the settings file as the line gives it; empty: no plan
  int line = 0;      // where the line stands in the file
};

// Reads a whole facility file. Every line that is refused adds one message
// that begins with "FILE:LINE: "; the consoles are those of the lines
// accepted, in the file's order.
std::vector<FacilityConsole> ParseFacilityFile(const std::string& text, const std::string& fileName,
                                               std::vector<std::string>* refusals);

// Whether brennick-ctl can open a port of that name: COM1 to COM4, a device
// path, or a network port "tcp:HOST:PORT" or "rfc2217:HOST:PORT".
bool IsPortName(const std::string& port);

// Where the plan of a line is: a relative path is taken from the facility
// file's folder.
std::string PlanPath(const std::string& facilityPath, const std::string& plan);
