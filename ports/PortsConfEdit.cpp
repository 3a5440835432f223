/*
 * Rebuilds the text of ports.conf one line at a time, so that only the lines of changed ports
 * differ. PortNamedOn decides which port a line serves, and the other lines are copied unaltered.
 * A change that found no line in that pass is appended afterwards.
 */
#include "ports/PortsConfEdit.h"

namespace ports {
namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool EndsInCarriageReturn(const std::string& line) { return !line.empty() && line.back() == '\r'; }

}  // namespace

std::string EditPortsConf(const std::string& text, const PortChanges& changes) {
  // A byte-order mark would hide the key of the first line from the line
  // rule below; the file as written goes without it.
  std::string body = text.compare(0, 3, kByteOrderMark) == 0 ? text.substr(3) : text;
  std::string edited = body.empty() ? std::string(kPortsConfHeading) : std::string();
  bool placed[kPortCount] = {false, false, false, false};
  size_t start = 0;
  while (start < body.size()) {
    const size_t newline = body.find('\n', start);
    const size_t end = newline == std::string::npos ? body.size() : newline;
    const std::string line = body.substr(start, end - start);
    start = newline == std::string::npos ? body.size() : newline + 1;
    const int port = PortNamedOn(line);
    if (port == 0 || !changes[port - 1]) {
      edited += line;
      if (newline != std::string::npos) edited += '\n';
      continue;
    }
    const std::string& name = *changes[port - 1];
    // Only the first line of a port is rewritten: with COM2 changed to /dev/ttyS1, two COM2 lines
    // become a single COM2=/dev/ttyS1, so no old name can take over.
    if (placed[port - 1] || name.empty()) continue;
    placed[port - 1] = true;
    edited += PortsConfLine(port, name) + (EndsInCarriageReturn(line) ? "\r\n" : "\n");
  }
  for (int i = 0; i < kPortCount; ++i) {
    if (!changes[i] || changes[i]->empty() || placed[i]) continue;
    // Without this, a last line lacking its newline would run into the added one.
    if (!edited.empty() && edited.back() != '\n') edited += '\n';
    edited += PortsConfLine(i + 1, *changes[i]) + "\n";
  }
  return edited;
}

}  // namespace ports
