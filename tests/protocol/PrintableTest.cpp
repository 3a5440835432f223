// Text made safe for a terminal: every control escaped; UTF-8 as it stands
// where the terminal takes it.
#include <gtest/gtest.h>

#include "protocol/Printable.h"

namespace {

// Runs each text of a table through Printable twice, with PrintUtf8 off and then on, and compares
// the results with the two expected forms. The mode outlasts the call that sets it, so it is set
// before each check and left off at the end for whatever runs next in the process.
struct Case {
  const char* what;
  std::string text;
  std::string ascii;  // on any terminal
  std::string utf8;   // where the terminal takes UTF-8
};

// Escapes go byte by byte, so a three-byte character becomes three of them. Where both columns are
// escaped, the text is a control, a direction mark, a backslash or malformed UTF-8, which the
// UTF-8 mode does not let through either.
const Case Cases[] = {
    {"plain", "studio3.conf", "studio3.conf", "studio3.conf"},
    {"backslash", "a\\b", "a\\x5Cb", "a\\x5Cb"},
    {"escape sequence", "\x1b[2J", "\\x1B[2J", "\\x1B[2J"},
    {"line end and DEL", "a\r\n\x7f", "a\\x0D\\x0A\\x7F", "a\\x0D\\x0A\\x7F"},
    {"two bytes", "pl\xC3\xA4n.conf", "pl\\xC3\\xA4n.conf", "pl\xC3\xA4n.conf"},
    {"three and four bytes", "\xE2\x82\xAC \xF0\x9F\x8E\x9A",
     "\\xE2\\x82\\xAC \\xF0\\x9F\\x8E\\x9A", "\xE2\x82\xAC \xF0\x9F\x8E\x9A"},
    {"C1 control",
     "a\xC2\x9B"
     "2J",
     "a\\xC2\\x9B2J", "a\\xC2\\x9B2J"},
    {"direction override", "x\xE2\x80\xAEy", "x\\xE2\\x80\\xAEy", "x\\xE2\\x80\\xAEy"},
    {"direction isolate", "\xE2\x81\xA6z", "\\xE2\\x81\\xA6z", "\\xE2\\x81\\xA6z"},
    {"Latin-1, not UTF-8", "pl\xE4n", "pl\\xE4n", "pl\\xE4n"},
    {"cut short", "a\xC3", "a\\xC3", "a\\xC3"},
    {"overlong slash", "\xC0\xAF", "\\xC0\\xAF", "\\xC0\\xAF"},
    {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
    {"lone continuation", "\xA4", "\\xA4", "\\xA4"},
};

}  // namespace

TEST(PrintableTest, EscapesControlsAndLetsUtf8StandWhereTheTerminalTakesIt) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    PrintUtf8(false);
    EXPECT_EQ(Printable(c.text), c.ascii);
    PrintUtf8(true);
    EXPECT_EQ(Printable(c.text), c.utf8);
  }
  PrintUtf8(false);
}
