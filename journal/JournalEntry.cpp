/*
 * Writes a journal entry as one JSON line, reads such a line back, and renders it for people. A
 * command may hold any byte, so it passes through a byte-to-character mapping on its way into JSON
 * and the reverse on its way out, and a long one is cut with a mark that tells its whole length.
 * The rest writes and reads the time stamps: the parser moves one shared position through the
 * text, each step going on only if the one before it succeeded, and the result can be turned into
 * UTC milliseconds for comparing times from different zones.
 */
#include "journal/JournalEntry.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "protocol/Printable.h"

const char WindowProgram[] = "window";
const char CtlProgram[] = "brennick-ctl";
const char TypedSetting[] = "typed";

std::string TrimSetting(int fader) { return "trim " + std::to_string(fader); }

namespace {

using Json = nlohmann::ordered_json;

// Each byte as the character of the same number, written in UTF-8.
std::string BytesAsText(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      // Byte 0xE9 becomes 0xC3 0xA9: the top two bits go into the lead byte, the low six into the
      // second. Lead bytes are thus only 0xC2 or 0xC3, so a command's own bytes can never look
      // like CutMark, which starts with 0xE2.
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

// The other way: characters U+0000 to U+00FF back to their bytes. What no
// byte stands for (written by hand, say) becomes "?".
std::string TextAsBytes(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
      continue;
    }
    // A lead byte at the very end gets 0 as its next byte, which is no continuation byte, so it
    // falls through to "?".
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if ((c == 0xC2 || c == 0xC3) && (next & 0xC0) == 0x80) {
      // 0xC3 0xA9 gives 3 << 6 | 0x29, which is 0xE9 again.
      bytes += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
      ++i;
      continue;
    }
    // Skip the rest of a longer character.
    while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
    bytes += '?';
  }
  return bytes;
}

// What follows the kept bytes of a command cut short: U+2026, then the
// length in " (N bytes)".
const char CutMark[] = "\xE2\x80\xA6";
const char CutLengthFront[] = " (";
const char CutLengthBack[] = " bytes)";
// More digits than any length a command of a line can have.
const size_t LongestLengthDigits = 12;

size_t WholeLength(const JournalEntry& entry) {
  // An entry read from a cut line holds only the kept bytes, and commandLength tells the rest. The
  // larger of the two wins, so a commandLength below the bytes in hand has no effect.
  return std::max(entry.command.size(), entry.commandLength.value_or(0));
}

std::string CommandText(const JournalEntry& entry) {
  const size_t length = WholeLength(entry);
  const size_t kept = std::min(entry.command.size(), LongestJournalCommand);
  // Equal only when nothing is missing: the command is within the limit and was not cut before. An
  // entry read from a cut line therefore gets its mark again when written, with the original
  // length.
  if (length == kept) return BytesAsText(entry.command);
  return BytesAsText(entry.command.substr(0, kept)) + CutMark + CutLengthFront +
         std::to_string(length) + CutLengthBack;
}

// The length that a cut mark gives, when `text` is one.
std::optional<size_t> CutLength(const std::string& text) {
  const std::string front = std::string(CutMark) + CutLengthFront;
  const size_t back = sizeof CutLengthBack - 1;
  // The size test comes first: it leaves at least one character between front and back, so the
  // subtractions below cannot wrap and stoull never gets an empty string.
  if (text.size() <= front.size() + back || text.compare(0, front.size(), front) != 0 ||
      text.compare(text.size() - back, back, CutLengthBack) != 0)
    return std::nullopt;
  const std::string digits = text.substr(front.size(), text.size() - front.size() - back);
  // The limit on digits also keeps stoull from throwing for a number out of range.
  if (digits.size() > LongestLengthDigits ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return static_cast<size_t>(std::stoull(digits));
}

// A command as JournalLine writes it: its bytes, and the whole length of a
// command cut short. A mark that does not fit what it follows is no mark.
void TakeCommand(const std::string& text, JournalEntry* entry) {
  const size_t mark = text.find(CutMark);
  if (mark != std::string::npos) {
    const std::string kept = TextAsBytes(text.substr(0, mark));
    const std::optional<size_t> length = CutLength(text.substr(mark));
    // A cut command must be longer than what was kept. "abc" followed by a mark of 3 bytes is
    // taken as plain text instead, and its U+2026 becomes "?", giving "abc? (3 bytes)".
    if (length && *length > kept.size()) {
      entry->command = kept;
      entry->commandLength = length;
      return;
    }
  }
  entry->command = TextAsBytes(text);
}

Json Value(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// A field as a string: false when it is there but is no string.
bool TakeText(const Json& json, const char* key, std::string* text) {
  auto found = json.find(key);
  // A missing or null field is no error and leaves the target as it was; only a value of another
  // type makes the whole line unreadable.
  if (found == json.end() || found->is_null()) return true;
  if (!found->is_string()) return false;
  *text = found->get<std::string>();
  return true;
}

bool TakeValue(const Json& json, const char* key, std::optional<std::string>* value) {
  auto found = json.find(key);
  if (found == json.end() || found->is_null()) return true;
  if (!found->is_string()) return false;
  *value = found->get<std::string>();
  return true;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, since it indexes the table; ParseIsoTime checks that before it
  // calls.
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the date, in the proleptic Gregorian calendar.
long long DaysSinceEpoch(int year, int month, int day) {
  // Years are counted from March, so that a leap day falls at the end of its year: January and
  // February belong to the year before. For 1970-01-01 the year is 1969, the era 4, the year of
  // the era 369 and the day of the year 306. That makes 584388 + 135080 - 719468 = 0.
  year -= month <= 2;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Reads exactly `count` digits at `at`.
bool Digits(const std::string& text, size_t& at, size_t count, int* value) {
  // The position and the value change only when all the digits are there.
  if (at + count > text.size()) return false;
  int number = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  at += count;
  *value = number;
  return true;
}

bool Expect(const std::string& text, size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

bool ParseZone(const std::string& text, size_t& at, IsoTime* time) {
  // Without a zone offsetSeconds stays unset, which differs from "Z", an offset of 0. A zone must
  // end the text; "-05:30" gives -19800.
  if (at == text.size()) return true;
  if (text[at] == 'Z') {
    time->offsetSeconds = 0;
    return ++at == text.size();
  }
  if (text[at] != '+' && text[at] != '-') return false;
  const int sign = text[at++] == '-' ? -1 : 1;
  int hours = 0, minutes = 0;
  if (!Digits(text, at, 2, &hours) || !Expect(text, at, ':') || !Digits(text, at, 2, &minutes))
    return false;
  if (hours > 23 || minutes > 59) return false;
  time->offsetSeconds = sign * (hours * 3600L + minutes * 60L);
  return at == text.size();
}

}  // namespace

std::string JournalLine(const JournalEntry& entry) {
  Json json = {{"time", entry.time},           {"user", entry.user},
               {"host", entry.host},           {"program", entry.program},
               {"port", entry.port},           {"device", entry.device},
               {"setting", entry.setting},     {"old", Value(entry.oldValue)},
               {"new", Value(entry.newValue)}, {"command", CommandText(entry)}};
  // No indentation keeps the entry on one line, as JSON escapes line feeds inside strings. Text
  // that is not valid UTF-8 gets replacement characters; the default handler would throw.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<JournalEntry> ParseJournalLine(const std::string& line) {
  // With exceptions off, broken JSON gives a discarded value, which is no object and is refused by
  // the next test.
  const Json json = Json::parse(line, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  JournalEntry entry;
  std::string command;
  const bool read =
      TakeText(json, "time", &entry.time) && TakeText(json, "user", &entry.user) &&
      TakeText(json, "host", &entry.host) && TakeText(json, "program", &entry.program) &&
      TakeText(json, "port", &entry.port) && TakeText(json, "device", &entry.device) &&
      TakeText(json, "setting", &entry.setting) && TakeValue(json, "old", &entry.oldValue) &&
      TakeValue(json, "new", &entry.newValue) && TakeText(json, "command", &command);
  // The time is the one field that must be there and not empty.
  if (!read || entry.time.empty()) return std::nullopt;
  TakeCommand(command, &entry);
  return entry;
}

std::string ReadableJournalLine(const JournalEntry& entry, const std::string& shownTime) {
  // A device under /dev or in Windows' device space ("\\.\COM12") by its
  // own name, as the window's caption shows it; a journal shared by the
  // desks of both may hold either.
  std::string device = entry.device;
  if (device.compare(0, 5, "/dev/") == 0) device = device.substr(device.rfind('/') + 1);
  if (device.compare(0, 4, "\\\\.\\") == 0) device = device.substr(4);
  std::string port = entry.port;
  // The device is shown only when it adds something: port "COM12" opened as "\\.\COM12" is shown
  // once.
  if (!device.empty() && entry.device != entry.port && device != entry.port)
    port += " (" + device + ")";
  std::string change, cut;
  if (entry.oldValue || entry.newValue) {
    // A side that is not known shows as "?"; the command stands in only when both are missing.
    change = (entry.oldValue ? *entry.oldValue : "?") + " -> " +
             (entry.newValue ? *entry.newValue : "?");
  } else {
    change = entry.command.substr(0, LongestJournalCommand);
    const size_t length = WholeLength(entry);
    if (length > change.size()) cut = "... (" + std::to_string(length) + " bytes)";
  }
  return Printable(shownTime + " " + entry.user + "@" + entry.host + " " + entry.program + " " +
                   port + " " + entry.setting + ": " + change) +
         cut;
}

std::string JournalTime(const LocalTime& time, int milliseconds) {
  const std::tm& local = time.fields;
  const long offset = time.utcOffsetSeconds;
  // The sign is taken off before dividing, so -19800 prints as "-05:30", and an offset of less
  // than an hour keeps its minus although its hours are 0.
  const long offsetMinutes = (offset < 0 ? -offset : offset) / 60;
  char text[64];
  snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld",
           local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
           local.tm_sec, milliseconds, offset < 0 ? '-' : '+', offsetMinutes / 60,
           offsetMinutes % 60);
  return text;
}

std::string JournalTimeOf(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const std::time_t seconds = system_clock::to_time_t(when);
  const auto milliseconds = duration_cast<std::chrono::milliseconds>(when.time_since_epoch());
  return JournalTime(LocalTimeOf(seconds), static_cast<int>(milliseconds.count() % 1000));
}

std::optional<IsoTime> ParseIsoTime(const std::string& text) {
  IsoTime time;
  size_t at = 0;
  if (!Digits(text, at, 4, &time.year) || !Expect(text, at, '-') ||
      !Digits(text, at, 2, &time.month) || !Expect(text, at, '-') ||
      !Digits(text, at, 2, &time.day))
    return std::nullopt;
  // The month is tested before DaysInMonth uses it.
  if (time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > DaysInMonth(time.year, time.month))
    return std::nullopt;
  // A date alone is enough. After a time, seconds may be left out, but a fraction needs seconds
  // before it and exactly three digits.
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    ++at;
    if (!Digits(text, at, 2, &time.hour) || !Expect(text, at, ':') ||
        !Digits(text, at, 2, &time.minute))
      return std::nullopt;
    if (at < text.size() && text[at] == ':') {
      ++at;
      if (!Digits(text, at, 2, &time.second)) return std::nullopt;
      if (at < text.size() && text[at] == '.') {
        ++at;
        if (!Digits(text, at, 3, &time.millisecond)) return std::nullopt;
      }
    }
    // Second 60 is let through for leap seconds.
    if (time.hour > 23 || time.minute > 59 || time.second > 60) return std::nullopt;
    if (!ParseZone(text, at, &time)) return std::nullopt;
  }
  // Catches what follows a bare date, such as a zone without a time.
  if (at != text.size()) return std::nullopt;
  return time;
}

long long UtcMilliseconds(const IsoTime& time) {
  const long long days = DaysSinceEpoch(time.year, time.month, time.day);
  // The offset is subtracted to reach UTC: 1970-01-01T01:00+01:00 gives 0. A time without a zone
  // counts as UTC.
  const long long seconds = days * 86400 + time.hour * 3600LL + time.minute * 60LL + time.second -
                            time.offsetSeconds.value_or(0);
  return seconds * 1000 + time.millisecond;
}
