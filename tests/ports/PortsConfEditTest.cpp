// ports.conf edited for the rows that changed: their lines change, and every
// other line stays as it stands.
#include <gtest/gtest.h>

#include "ports/PortsConf.h"
#include "ports/PortsConfEdit.h"

namespace ports_test {
namespace {

using ports::PortChanges;

struct EditCase {
  const char* what;
  std::string text;
  // One entry per port, COM1 first: nullopt leaves the port alone, an empty string takes its
  // usable lines out, and any other text becomes its name.
  PortChanges changes;
  std::string edited;
};

TEST(PortsConfEdit, ChangesOnlyTheLinesOfTheChangedPorts) {
  // Odd spacing on the COM2 line, a port that does not exist and a COM4 line the parser rejects:
  // rewriting an untouched line in tidy form would show in the byte comparison.
  const std::string hand =
      "# studio 3: COM2 is the desk by the window\n"
      "COM1=/dev/ttyUSB0\n"
      "COM2 = tcp:10.20.0.5:4001   \n"
      "COM9=/dev/ttyS8\n"
      "\n"
      "COM4=relative/path\n";
  // The parser takes the first good line of a port, so an edit must also deal with later ones.
  // With COM2 removed, dropping only the ttyS1 line would bring ttyS2 into force, so both go. The
  // tcp:studio3 line has no port number, counts for nothing and may stay.
  const EditCase cases[] = {
      {"one port's line replaced in its place, the rest byte for byte",
       hand,
       {std::nullopt, "tcp:studio3.example:4002", std::nullopt, std::nullopt},
       "# studio 3: COM2 is the desk by the window\n"
       "COM1=/dev/ttyUSB0\n"
       "COM2=tcp:studio3.example:4002\n"
       "COM9=/dev/ttyS8\n"
       "\n"
       "COM4=relative/path\n"},
      {"a port found automatically loses its line",
       hand,
       {"", std::nullopt, std::nullopt, std::nullopt},
       "# studio 3: COM2 is the desk by the window\n"
       "COM2 = tcp:10.20.0.5:4001   \n"
       "COM9=/dev/ttyS8\n"
       "\n"
       "COM4=relative/path\n"},
      {"a port without a usable line gets one at the end; the unusable one stays",
       hand,
       {std::nullopt, std::nullopt, std::nullopt, "/dev/ttyACM0"},
       hand + "COM4=/dev/ttyACM0\n"},
      {"no change: the text as it was, a last line without its newline too",
       "# only a comment\nCOM3=/dev/ttyS2",
       {},
       "# only a comment\nCOM3=/dev/ttyS2"},
      {"a line added after a last line without its newline",
       "COM3=/dev/ttyS2",
       {"/dev/ttyS0", std::nullopt, std::nullopt, std::nullopt},
       "COM3=/dev/ttyS2\nCOM1=/dev/ttyS0\n"},
      {"a CR LF line keeps its line end; the duplicate that would take over is dropped",
       "com3=/dev/ttyS2\r\nCOM3=/dev/ttyS3\r\n# end\r\n",
       {std::nullopt, std::nullopt, "tcp:studio3:4001", std::nullopt},
       "COM3=tcp:studio3:4001\r\n# end\r\n"},
      {"a port removed: no later line of it takes its place",
       "COM2=/dev/ttyS1\nCOM2=/dev/ttyS2\nCOM2=tcp:studio3\n",
       {std::nullopt, "", std::nullopt, std::nullopt},
       "COM2=tcp:studio3\n"},
      {"an empty file gets the heading",
       "",
       {std::nullopt, "/dev/ttyUSB1", std::nullopt, ""},
       std::string(ports::kPortsConfHeading) + "COM2=/dev/ttyUSB1\n"},
      {"a byte-order mark does not hide the first line",
       "\xEF\xBB\xBF"
       "COM1=/dev/ttyS0\n",
       {"/dev/ttyUSB0", std::nullopt, std::nullopt, std::nullopt},
       "COM1=/dev/ttyUSB0\n"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string edited = ports::EditPortsConf(c.text, c.changes);
    EXPECT_EQ(edited, c.edited);
    // What the program reads back: the changed ports as changed, the others
    // as the text had them.
    const ports::PortsConf before = ports::ParsePortsConf(c.text);
    // The edited text goes through the parser too, because text that looks right may still read
    // wrongly: a leftover second COM2 line would give after.names[1] a device where an empty
    // string is due.
    const ports::PortsConf after = ports::ParsePortsConf(edited);
    // Index 0 is COM1, hence the i + 1 in the failure message.
    for (int i = 0; i < ports::kPortCount; ++i)
      EXPECT_EQ(after.names[i], c.changes[i] ? *c.changes[i] : before.names[i]) << "COM" << i + 1;
  }
}

}  // namespace
}  // namespace ports_test
