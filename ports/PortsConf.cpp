/*
 * Turns the text of COMn=NAME lines into one name for each port and a list of the lines it had to
 * skip, and turns names back into such text. ParsePortsConf goes on after a bad line, so one
 * mistake does not cost the other ports their names. PortNameProblem is the one test of a name,
 * shared by the parser and PortNamedOn, so the two agree on which names count.
 */
#include "ports/PortsConf.h"

#include <strings.h>

#include <sstream>

#include "ports/DeviceName.h"
#include "ports/NetworkPortName.h"

namespace ports {
namespace {

const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// How much of an odd text a message repeats.
const size_t kShownLength = 60;

// The '\r' is what getline leaves at the end of a line that ends in CR LF; as a blank it is
// trimmed away and does not become part of the name.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool HasControlCharacter(const std::string& text) {
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte == 0x7F) return true;
  }
  return false;
}

// A text from the file as a message may show it: printable, and cut short.
std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text.substr(0, kShownLength)) {
    unsigned char byte = static_cast<unsigned char>(c);
    shown += (byte < ' ' || byte >= 0x7F) ? '?' : c;
  }
  if (text.size() > kShownLength) shown += "...";
  return shown;
}

// 1 to 4 for "COM1" to "COM4" in any case, else 0.
int PortOfKey(const std::string& key) {
  if (key.size() != 4 || strncasecmp(key.c_str(), "COM", 3) != 0) return 0;
  // Any other fourth character falls outside the range: "COM0" gives 0, "COM9" gives 9 and "COMA"
  // gives 17, all returned as 0.
  int number = key[3] - '0';
  return (number >= 1 && number <= kPortCount) ? number : 0;
}

}  // namespace

// An empty result means that the name can be used.
std::string PortNameProblem(const std::string& name) {
  if (name.empty()) return "names no device";
  if (HasControlCharacter(name)) return "the name holds a control character";
  if (name.size() > kLongestPortName) {
    return "the name is longer than " + std::to_string(kLongestPortName) + " characters";
  }
  NetworkPortName network;
  switch (ParseNetworkPortName(name, &network)) {
    case NetworkNameCheck::kNetwork:
      return std::string();
    case NetworkNameCheck::kMalformed:
      return "\"" + Shown(name) +
             "\" is not a network port; write tcp:HOST:PORT or rfc2217:HOST:PORT, the port "
             "from 1 to 65535";
    case NetworkNameCheck::kNotNetwork:
      break;
  }
  if (!IsLocalDeviceName(name)) {
    return "\"" + Shown(name) + "\" is neither " + kLocalDeviceNameRule + " nor a network port";
  }
  return std::string();
}

PortsConf ParsePortsConf(const std::string& text) {
  PortsConf conf;
  int given_on[kPortCount] = {0, 0, 0, 0};
  // Some editors begin a UTF-8 file with a byte-order mark; it is no part
  // of the first line.
  const bool marked = text.compare(0, sizeof kUtf8ByteOrderMark - 1, kUtf8ByteOrderMark) == 0;
  std::stringstream lines(marked ? text.substr(sizeof kUtf8ByteOrderMark - 1) : text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Blank and comment lines are counted too, so that the number in a message is the one an
    // editor shows.
    ++number;
    std::string content = Trimmed(line);
    if (content.empty() || content[0] == '#') continue;
    // Only the first '=' divides the line; later ones belong to the name.
    size_t equals = content.find('=');
    if (equals == std::string::npos) {
      conf.problems.push_back({number, "\"" + Shown(content) + "\" is no COMn=NAME line"});
      continue;
    }
    std::string key = Trimmed(content.substr(0, equals));
    std::string name = Trimmed(content.substr(equals + 1));
    int port = PortOfKey(key);
    if (port == 0) {
      conf.problems.push_back(
          {number, "\"" + Shown(key) + "\" is no port; the ports are COM1 to COM4"});
      continue;
    }
    std::string com = "COM" + std::to_string(port);
    // This comes before the check of the name, so a repeated port is reported as repeated even
    // when its new name is bad as well.
    if (given_on[port - 1] != 0) {
      conf.problems.push_back({number, com + " was given on line " +
                                           std::to_string(given_on[port - 1]) +
                                           " already, and that line holds"});
      continue;
    }
    std::string problem = PortNameProblem(name);
    if (!problem.empty()) {
      conf.problems.push_back({number, com + ": " + problem});
      continue;
    }
    given_on[port - 1] = number;
    conf.names[port - 1] = name;
  }
  return conf;
}

std::string FormatPortsConf(const PortNames& names) {
  std::string text = kPortsConfHeading;
  for (int i = 0; i < kPortCount; ++i) {
    // A port without a name gets no line, since "COM2=" would be reported as a problem when read
    // back.
    if (!names[i].empty()) text += PortsConfLine(i + 1, names[i]) + "\n";
  }
  return text;
}

std::string PortsConfLine(int number, const std::string& name) {
  return "COM" + std::to_string(number) + "=" + name;
}

// Applies the parser's trimming and its checks of key and name to a single line. It cannot tell
// whether an earlier line has already given the port, which ParsePortsConf would refuse.
int PortNamedOn(const std::string& line) {
  const std::string content = Trimmed(line);
  const size_t equals = content.find('=');
  if (content.empty() || content[0] == '#' || equals == std::string::npos) return 0;
  const int port = PortOfKey(Trimmed(content.substr(0, equals)));
  if (port == 0 || !PortNameProblem(Trimmed(content.substr(equals + 1))).empty()) return 0;
  return port;
}

std::string DescribePortsConfProblem(const std::string& path, const PortsConfProblem& problem) {
  if (problem.line == 0) return path + ": " + problem.why;
  return path + ": line " + std::to_string(problem.line) + ": " + problem.why;
}

}  // namespace ports
