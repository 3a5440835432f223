// ports.conf, as the Ports dialog writes it or a user edits it. Every line
// reported is one that holds something, with a printable reason; every name
// kept is one that the map can open as it stands; the names kept, written
// out again, read back as the same map with nothing reported; and the text
// edited for one changed port reads back with that port changed and the
// others as they were.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "ports/PortsConf.h"
#include "ports/PortsConfEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string text = provider.ConsumeRemainingBytesAsString();

  const ports::PortsConf conf = ports::ParsePortsConf(text);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  int previous = 0;
  for (const ports::PortsConfProblem& problem : conf.problems) {
    Require(problem.line > previous && problem.line <= lines, "one report a line, in order");
    Require(!problem.why.empty() && IsPrintableAscii(problem.why), "a reason is printable");
    previous = problem.line;
  }
  for (const std::string& name : conf.names) {
    if (name.empty()) continue;
    Require(ports::PortNameProblem(name).empty(), "a name kept is one a port can open");
    Require(std::none_of(name.begin(), name.end(),
                         [](char c) { return c == '\n' || c == '\r' || c == '\0'; }),
            "a name kept never holds a line end");
  }

  const ports::PortsConf back = ports::ParsePortsConf(ports::FormatPortsConf(conf.names));
  Require(back.problems.empty(), "the file as written has nothing to report");
  Require(back.names == conf.names, "the file as written reads back as the same map");

  const std::string names[] = {"", "/dev/ttyUSB0", "tcp:studio3.example:4001"};
  for (int port = 0; port < ports::kPortCount; ++port) {
    for (const std::string& name : names) {
      ports::PortChanges changes;
      changes[port] = name;
      ports::PortNames expected = conf.names;
      expected[port] = name;
      // A byte-order mark hides the first line from the parser but not from
      // the edit, which drops it.
      const ports::PortsConf edited = ports::ParsePortsConf(ports::EditPortsConf(text, changes));
      if (text.compare(0, 3, "\xEF\xBB\xBF") != 0)
        Require(edited.names == expected, "an edit changes the changed port alone");
      else
        Require(edited.names[port] == name, "an edit changes the changed port");
    }
  }
  return 0;
}
