#include "ctl/FacilityFile.h"

#include <filesystem>
#include <map>
#include <sstream>

#include "ports/DeviceName.h"
#include "ports/NetworkPortName.h"
#include "ports/PortMap.h"
#include "protocol/Printable.h"

namespace {

const size_t LongestName = 64;
const char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream words(line.substr(0, line.find('#')));
  std::vector<std::string> fields;
  for (std::string word; words >> word;) fields.push_back(word);
  return fields;
}

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// The name is the backup's file name in a folder of the user's choosing: it
// must not lead out of that folder (no "/", no "..") nor be a hidden file,
// and it is printed and handed to monitoring systems as it stands.
bool IsConsoleName(const std::string& name) {
  if (name.empty() || name.size() > LongestName || name[0] == '.' || name[0] == '-') return false;
  for (char c : name)
    if (!IsNameCharacter(c)) return false;
  return true;
}

// What a port opens: "com1" is the port COM1, as on Windows, and COM1 is
// the device the port map gives it, so that the device's own name is the
// same port; a device is the same by any path that leads to it
// ("/dev//ttyUSB0", a link to it).
std::string SamePortKey(const std::string& port) {
  const int number = ports::PortNumber(port.c_str());
  const std::string device = number == 0 ? port : ports::DevicePathForPort(port.c_str());
  if (device.empty()) return "COM" + std::to_string(number);
  return ports::IsLocalDeviceName(device) ? ports::SameDeviceKey(device) : device;
}

struct FirstMention {
  int line = 0;
  std::string port;  // as that line spells it
};

class FacilityReader {
 public:
  explicit FacilityReader(std::vector<std::string>* refusals) : refusals_(refusals) {}

  void Read(const std::string& line, int number, const std::string& place) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty()) return;
    // The system would open a name only up to its NUL: another port, or
    // another file, than the line shows.
    if (line.substr(0, line.find('#')).find('\0') != std::string::npos)
      return Refuse(
          place, "a NUL byte in '" + Trimmed(line) + "'; no name, port or settings file holds one");
    if (fields.size() > 3 || fields.size() < 2)
      return Refuse(place, "expected NAME PORT [SETTINGS-FILE], not '" + Trimmed(line) + "'");
    const std::string& name = fields[0];
    const std::string& port = fields[1];
    if (!IsConsoleName(name))
      return Refuse(place, "bad name '" + name +
                               "' (letters, digits, '.', '_' and '-', at most 64, first no '.' "
                               "or '-')");
    if (!IsPortName(port))
      return Refuse(place, "bad port '" + port +
                               "' (COM1 to COM4, a device path such as /dev/ttyUSB0, "
                               "tcp:HOST:PORT or rfc2217:HOST:PORT)");
    if (names_.count(name) != 0)
      return Refuse(place,
                    name + " is given twice (first at line " + std::to_string(names_[name]) + ")");
    // Two consoles cannot share a line: the second would find it held.
    const std::string key = SamePortKey(port);
    if (ports_.count(key) != 0) {
      const FirstMention& first = ports_[key];
      return Refuse(place, "port " + port + " is given twice (first at line " +
                               std::to_string(first.line) +
                               (first.port == port ? "" : " as " + first.port) + ")");
    }
    names_[name] = number;
    ports_[key] = {number, port};
    consoles_.push_back({name, port, fields.size() == 3 ? fields[2] : "", number});
  }

  std::vector<FacilityConsole> Consoles() const { return consoles_; }

 private:
  static std::string Trimmed(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    const auto first = text.find_first_not_of(" \t\r");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
  }

  void Refuse(const std::string& place, const std::string& why) {
    refusals_->push_back(place + ": " + Printable(why));
  }

  std::vector<std::string>* refusals_;
  std::vector<FacilityConsole> consoles_;
  std::map<std::string, int> names_;           // name -> line
  std::map<std::string, FirstMention> ports_;  // what the port opens -> its first line
};

}  // namespace

bool IsPortName(const std::string& port) {
  if (port.find('\0') != std::string::npos) return false;
  if (ports::PortNumber(port.c_str()) > 0) return true;
  ports::NetworkPortName network;
  switch (ports::ParseNetworkPortName(port, &network)) {
    case ports::NetworkNameCheck::kNetwork:
      return true;
    case ports::NetworkNameCheck::kMalformed:
      return false;
    case ports::NetworkNameCheck::kNotNetwork:
      break;
  }
  return port.size() > 1 && port[0] == '/';
}

std::vector<FacilityConsole> ParseFacilityFile(const std::string& text, const std::string& fileName,
                                               std::vector<std::string>* refusals) {
  FacilityReader reader(refusals);
  std::istringstream lines(text.compare(0, 3, Utf8ByteOrderMark) == 0 ? text.substr(3) : text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number)
    reader.Read(line, number, Printable(fileName) + ":" + std::to_string(number));
  return reader.Consoles();
}

std::string PlanPath(const std::string& facilityPath, const std::string& plan) {
  const std::filesystem::path planPath(plan);
  if (planPath.is_absolute()) return plan;
  return (std::filesystem::path(facilityPath).parent_path() / planPath).string();
}
