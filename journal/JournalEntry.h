// The change journal's line: one JSON object per change that a program sent
// to a console, and the readable line that brennick-ctl journal prints.
#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>

#include "journal/LocalTime.h"

struct JournalEntry {
  std::string time;     // local time with milliseconds and zone: JournalTime
  std::string user;     // who was logged in
  std::string host;     // at which machine
  std::string program;  // "window" or "brennick-ctl"
  std::string port;     // "COM1", or the device path a command line gave
  std::string device;   // what the port opened: "/dev/ttyUSB0", "tcp:studio3:4001"
  std::string setting;  // "phone1", "inhand", "trim 3", "typed"
  // As files spell the values ("ch3", "1660"); nothing where no value was
  // known (a trim's old value, a typed line).
  std::optional<std::string> oldValue;
  std::optional<std::string> newValue;
  // The bytes that went out on the line, all the commands of the change in
  // the order sent.
  std::string command;
  // How many bytes went out, where `command` holds only the first of them
  // (see LongestJournalCommand); nothing when it holds them all.
  std::optional<size_t> commandLength;
};

// A change's command is kept whole up to this many bytes. A longer one (a
// paste into the terminal view, noise sent with brennick-ctl send) is kept
// as its beginning, an ellipsis and its length: one change cannot make a
// line that no reader takes.
const size_t LongestJournalCommand = 4096;
// Every line the programs write is far shorter, so a reader that takes
// lines up to this length reads all of them: the command is cut, and the
// other fields are short by nature (the name of a port that opened, a
// setting and its values as the setting table spells them, the user's and
// the machine's names), even with every byte spelt \uXXXX.
const size_t LongestJournalLine = 1 << 20;

// What the two programs write as `program`.
extern const char WindowProgram[];
extern const char CtlProgram[];
// The `setting` of a line typed in the terminal view or sent with
// brennick-ctl send: no setting, no values, only the bytes.
extern const char TypedSetting[];
// The `setting` of fader N's trim: "trim N".
std::string TrimSetting(int fader);

// One line of the journal, ending in "\n". The command is bytes from and for
// the line: each byte becomes one character, U+0000 to U+00FF, so every
// byte comes back and the line is valid JSON whatever the bytes. A command
// cut short ends in U+2026, which no byte becomes, and its whole length:
// "TC -!\u0001\u0001\u2026 (11006 bytes)". The other texts are taken as
// UTF-8, with what is not UTF-8 replaced.
std::string JournalLine(const JournalEntry& entry);

// A journal line read back; nothing when it is no journal entry (not JSON,
// not an object, or a field of the wrong kind). A missing field is empty.
std::optional<JournalEntry> ParseJournalLine(const std::string& line);

// "2026-12-15 10:03:00 alice@desk3 window COM1 (ttyUSB0) phone1: ch3 -> ch5",
// with the time as `shownTime` gives it. Line bytes are shown as \xNN.
std::string ReadableJournalLine(const JournalEntry& entry, const std::string& shownTime);

// ISO 8601 local time with milliseconds and the zone's offset:
// "2026-12-15T10:03:00.250+01:00".
std::string JournalTime(const LocalTime& local, int milliseconds);

// JournalTime of a moment, in the zone the machine is set to.
std::string JournalTimeOf(std::chrono::system_clock::time_point when);

// A time as ISO 8601 writes it: "2026-12-15", "2026-12-15 10:03",
// "2026-12-15T10:03:00.250+01:00", "2026-12-15T09:03:00Z".
struct IsoTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  // East of UTC; nothing when the text gives no zone.
  std::optional<long> offsetSeconds;
};

// Nothing when the text is no such time or names a day or hour that does
// not exist.
std::optional<IsoTime> ParseIsoTime(const std::string& text);

// Milliseconds since 1970-01-01 UTC of a time that gives its zone.
long long UtcMilliseconds(const IsoTime& time);
