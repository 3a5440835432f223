// The change journal's line: valid JSON whatever bytes went out, read back
// as it was written, and its time stamps.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "journal/JournalEntry.h"

namespace {

// Sets each text that the exact strings below contain, so a test takes a copy and changes just the
// fields it is about. A value changed here changes the expected lines of several tests.
JournalEntry PhoneChange() {
  JournalEntry entry;
  entry.time = "2026-12-15T10:03:00.250+01:00";
  entry.user = "alice";
  entry.host = "desk3";
  entry.program = WindowProgram;
  entry.port = "COM1";
  entry.device = "/dev/ttyUSB0";
  entry.setting = "phone2";
  entry.oldValue = "ch3";
  entry.newValue = "ch5";
  entry.command = "WM 034A 0004!M2 05P!";
  return entry;
}

// The size is compared first because the subtraction is unsigned: a text shorter than the end
// would wrap to a huge position and make compare throw.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// struct tm counts years from 1900 and months from 0, so 2026-12 is stored as 126 and 11. The
// offset is in seconds east of UTC: 3600 stands for +01:00.
LocalTime LocalTimeAt(int year, int month, int day, int hour, int minute, int second, long offset) {
  LocalTime local;
  local.fields.tm_year = year - 1900;
  local.fields.tm_mon = month - 1;
  local.fields.tm_mday = day;
  local.fields.tm_hour = hour;
  local.fields.tm_min = minute;
  local.fields.tm_sec = second;
  local.utcOffsetSeconds = offset;
  return local;
}

}  // namespace

TEST(JournalEntryTest, ALineIsOneJsonObjectWithEveryField) {
  const std::string line = JournalLine(PhoneChange());
  ASSERT_EQ(line.back(), '\n');
  // find gives the first line end, so its being the last character proves that there is no other.
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
  // The whole text is compared, not the parsed object, so the order of the keys and the lack of
  // spaces are fixed too.
  EXPECT_EQ(line,
            "{\"time\":\"2026-12-15T10:03:00.250+01:00\",\"user\":\"alice\",\"host\":\"desk3\","
            "\"program\":\"window\",\"port\":\"COM1\",\"device\":\"/dev/ttyUSB0\","
            "\"setting\":\"phone2\",\"old\":\"ch3\",\"new\":\"ch5\","
            "\"command\":\"WM 034A 0004!M2 05P!\"}\n");

  JournalEntry trim = PhoneChange();
  trim.setting = TrimSetting(3);
  trim.oldValue.reset();
  trim.newValue = "9492";
  const nlohmann::json json = nlohmann::json::parse(JournalLine(trim));
  EXPECT_TRUE(json["old"].is_null()) << "an old value never known is null";
  EXPECT_EQ(json["setting"], "trim 3");
}

TEST(JournalEntryTest, EveryByteOfATypedLineIsValidJsonAndComesBack) {
  JournalEntry typed = PhoneChange();
  typed.setting = TypedSetting;
  typed.oldValue.reset();
  typed.newValue.reset();
  // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
  // The cast then gives every byte value once, NUL, quote, backslash and line feed among them.
  for (int byte = 0; byte < 256; ++byte) typed.command += static_cast<char>(byte);
  typed.command += "\r";
  // Bytes that are not UTF-8 in the other texts are replaced, not refused.
  typed.user = "al\xFFice";
  // 0xC3 begins a two-byte UTF-8 character whose second byte never comes, so this is a sequence
  // broken off by the end of the text.
  typed.device = "/dev/tty\xC3";

  const std::string line = JournalLine(typed);
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "line ends and NULs are escaped";
  EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  std::optional<JournalEntry> read = ParseJournalLine(line);
  ASSERT_TRUE(read);
  // The command must return byte for byte, even 0x80 to 0xFF, which are not UTF-8 when they stand
  // alone. The user name may lose its bad byte: it comes back as U+FFFD, the three bytes EF BF BD.
  EXPECT_EQ(read->command, typed.command);
  EXPECT_EQ(read->user, "al\xEF\xBF\xBDice");
  EXPECT_FALSE(read->oldValue);
  EXPECT_FALSE(read->newValue);
}

// A long text sent to the console (noise, a paste) is kept as its
// beginning and its length: the line stays one that a reader takes, and the
// cut is marked so that it cannot pass for what went out.
TEST(JournalEntryTest, ALongCommandIsCutWithAMarkAndItsLength) {
  JournalEntry sent = PhoneChange();
  sent.setting = TypedSetting;
  sent.oldValue.reset();
  sent.newValue.reset();
  // 5 bytes, 11000 bytes and the carriage return make the 11006 that the mark must state.
  sent.command = "TC -!" + std::string(11000, '\x01') + "\r";

  const std::string line = JournalLine(sent);
  EXPECT_LT(line.size(), LongestJournalLine);
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  const std::string kept = nlohmann::json::parse(line)["command"];
  EXPECT_TRUE(EndsWith(kept, "\x01\u2026 (11006 bytes)")) << kept.substr(kept.size() - 40);
  std::optional<JournalEntry> read = ParseJournalLine(line);
  ASSERT_TRUE(read);
  // Reading takes the mark off again: the command holds just the kept beginning, and the full
  // length moves to commandLength.
  EXPECT_EQ(read->command, sent.command.substr(0, LongestJournalCommand));
  EXPECT_EQ(read->commandLength, 11006u);
  // Writing has to take the count from commandLength here. Counting the shortened command would
  // lose the 11006.
  EXPECT_EQ(JournalLine(*read), line) << "the cut entry writes back as it was written";
  const std::string readable = ReadableJournalLine(*read, "T");
  // rfind with position 0 can match at the start alone, so this is a test for a prefix. The
  // readable form spells control bytes as \x01 and the ellipsis as three dots.
  EXPECT_EQ(readable.rfind("T alice@desk3 window COM1 (ttyUSB0) typed: TC -!\\x01\\x01", 0), 0u);
  EXPECT_TRUE(EndsWith(readable, "\\x01... (11006 bytes)"))
      << readable.substr(readable.size() - 40);

  // The worst a command can be, in bytes that JSON spells with six
  // characters each, still makes a line that a reader takes.
  sent.command = std::string(1 << 20, '\x1F');
  EXPECT_LT(JournalLine(sent).size(), LongestJournalLine);

  // A command that only looks cut is taken as its characters.
  struct Case {
    const char* written;
    std::string command;
  } cases[] = {
      {"AB\u2026 (2 bytes)", "AB? (2 bytes)"},
      {"AB\u2026 (x bytes)", "AB? (x bytes)"},
      {"AB\u2026 (3 bytes) ", "AB? (3 bytes) "},
      {"AB\u2026 (99999999999999999999 bytes)", "AB? (99999999999999999999 bytes)"},
  };
  // The mark counts only when it ends the text and gives a readable length greater than what was
  // kept. Here 2 is no more than the two bytes of AB, x is no number, a space follows the third
  // mark, and the last number does not fit in 64 bits. The ellipsis, being no single byte, is then
  // read as a question mark.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // Time and command are enough for an entry; the other fields may be absent.
    std::optional<JournalEntry> looks = ParseJournalLine(
        R"({"time":"2026-12-15T10:03:00.250+01:00","command":")" + std::string(c.written) + "\"}");
    ASSERT_TRUE(looks);
    EXPECT_EQ(looks->command, c.command);
    EXPECT_FALSE(looks->commandLength);
  }
}

TEST(JournalEntryTest, ReadsBackWhatItWroteAndRefusesWhatIsNoEntry) {
  std::optional<JournalEntry> read = ParseJournalLine(JournalLine(PhoneChange()));
  ASSERT_TRUE(read);
  EXPECT_EQ(JournalLine(*read), JournalLine(PhoneChange()));

  // Among these are JSON that is no object, a time that is a number, an object without a time, and
  // a line that lacks its closing brace, as a half-written one would.
  for (const char* bad :
       {"", "not json", "[1,2]", "\"text\"", "{\"time\":3}", "{\"setting\":\"ch1\"}",
        "{\"time\":\"x\",\"old\":5}", "{\"time\":\"2026-12-15T10:03:00.250+01:00\""})
    EXPECT_FALSE(ParseJournalLine(bad)) << bad;
}

TEST(JournalEntryTest, TheReadableLineSaysWhoChangedWhatWhere) {
  EXPECT_EQ(ReadableJournalLine(PhoneChange(), "2026-12-15 10:03:00"),
            "2026-12-15 10:03:00 alice@desk3 window COM1 (ttyUSB0) phone2: ch3 -> ch5");

  // A Windows desk's port: by its own name, and only when it is another.
  JournalEntry windows = PhoneChange();
  windows.device = "\\\\.\\COM12";
  EXPECT_EQ(ReadableJournalLine(windows, "T"),
            "T alice@desk3 window COM1 (COM12) phone2: ch3 -> ch5");
  windows.device = "\\\\.\\COM1";
  EXPECT_EQ(ReadableJournalLine(windows, "T"), "T alice@desk3 window COM1 phone2: ch3 -> ch5");

  JournalEntry typed = PhoneChange();
  typed.program = CtlProgram;
  typed.port = "/dev/ttyUSB1";
  typed.device = "/dev/ttyUSB1";
  typed.setting = TypedSetting;
  typed.oldValue.reset();
  typed.newValue.reset();
  // ESC [2J clears a terminal's screen. Spelled as \x1B it is shown and does not act when the
  // journal is printed.
  typed.command = "AB 03B!\r\x1B[2J";
  EXPECT_EQ(ReadableJournalLine(typed, "T"),
            "T alice@desk3 brennick-ctl /dev/ttyUSB1 typed: AB 03B!\\x0D\\x1B[2J");

  JournalEntry trim = PhoneChange();
  trim.device = "tcp:studio3:4001";
  trim.setting = TrimSetting(10);
  trim.oldValue.reset();
  trim.newValue = "8192";
  EXPECT_EQ(ReadableJournalLine(trim, "T"),
            "T alice@desk3 window COM1 (tcp:studio3:4001) trim 10: ? -> 8192");
}

TEST(JournalEntryTest, TimesCarryMillisecondsAndTheZone) {
  EXPECT_EQ(JournalTime(LocalTimeAt(2026, 12, 15, 10, 3, 0, 3600), 250),
            "2026-12-15T10:03:00.250+01:00");
  // Milliseconds are padded to three digits: 7 is written as .007, since .7 would mean 700.
  EXPECT_EQ(JournalTime(LocalTimeAt(2026, 7, 1, 23, 59, 59, 0), 7),
            "2026-07-01T23:59:59.007+00:00");
  // The offset is -16200 seconds. The sign stands once in front, and hours and minutes are taken
  // from the size alone: -04:30.
  EXPECT_EQ(JournalTime(LocalTimeAt(2027, 1, 2, 3, 4, 5, -(4 * 3600 + 30 * 60)), 999),
            "2027-01-02T03:04:05.999-04:30");
}

TEST(JournalEntryTest, IsoTimesAreReadToTheMillisecond) {
  struct Case {
    const char* text;
    std::optional<long long> utcMs;  // nothing: no zone given, or refused
    bool valid;
  };
  const long long day = 86400000LL;
  // 56 years of 365 days and 14 leap days lead to 2026-01-01, day 20454; 348 days more make 20802.
  const long long dec15 = 20802 * day;  // 2026-12-15 00:00 UTC
  // UTC is the written time less its offset: 10:03+01:00 is 09:03, and 09:03-00:30 is 09:33.
  // Seconds and the fraction may be left out, but a fraction needs all three digits, and an offset
  // needs its minutes.
  const Case cases[] = {
      {"2026-12-15T10:03:00.250+01:00", dec15 + 9 * 3600000LL + 3 * 60000 + 250, true},
      {"2026-12-15T09:03:00Z", dec15 + 9 * 3600000LL + 3 * 60000, true},
      {"2026-12-15 09:03-00:30", dec15 + 9 * 3600000LL + 33 * 60000, true},
      {"1970-01-01T00:00:00Z", 0, true},
      {"2024-02-29T00:00Z", 19782 * day, true},
      {"2026-12-15", std::nullopt, true},
      {"2026-12-15 10:03", std::nullopt, true},
      {"2026-02-29", std::nullopt, false},
      {"2026-13-01", std::nullopt, false},
      {"2026-12-15T24:00", std::nullopt, false},
      {"2026-12-15T10:03:00.25Z", std::nullopt, false},
      {"2026-12-15T10:03+1", std::nullopt, false},
      {"2026-12-15x", std::nullopt, false},
      {"yesterday", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<IsoTime> time = ParseIsoTime(c.text);
    ASSERT_EQ(time.has_value(), c.valid);
    // A refused text has nothing more to compare, and reading the empty optional below would be
    // undefined.
    if (!time) continue;
    // A valid time without a zone must say so by an empty offset and not pass for UTC.
    EXPECT_EQ(time->offsetSeconds.has_value(), c.utcMs.has_value());
    if (c.utcMs) {
      EXPECT_EQ(UtcMilliseconds(*time), *c.utcMs);
    }
  }
}
