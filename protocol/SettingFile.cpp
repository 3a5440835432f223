/*
 * Turns name=value text into a set of requested values, and a full set of values back into such
 * text. Both parsers feed one RequestReader line by line, each with a place that its refusals
 * quote. The reader keeps what it accepted and where each name was given, so a later line can be
 * checked against earlier ones. A refused line leaves the values untouched, and reading goes on
 * with the next.
 */
#include "protocol/SettingFile.h"

#include <map>
#include <sstream>

#include "protocol/Printable.h"
#include "protocol/SettingNames.h"

namespace {

const char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

std::string Trim(const std::string& text) {
  // The carriage return counts as blank because lines are split at the newline only, and a file
  // with Windows line ends leaves one on every line.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The channel that shares a digital input with another: 3 with 9, 4 with 10.
std::optional<Setting> DigitalPartner(Setting setting) { return PartnerToReset(setting, 1); }

// Collects the requests of one file or one argument list, refusing what can
// never be sent.
class RequestReader {
 public:
  RequestReader(RefusalList* refusals) : refusals_(refusals) {}

  void Read(const std::string& rawLine, const std::string& place) {
    // Without a "#", find gives npos and substr keeps the whole line.
    std::string line = rawLine.substr(0, rawLine.find('#'));
    line = Trim(line);
    if (line.empty()) return;
    // The first "=" splits the line, so "ch1=mic=x" has the value "mic=x" and is refused as a bad
    // value.
    const auto equals = line.find('=');
    if (equals == std::string::npos)
      return Refuse(place, "expected name=value, not '" + line + "'");
    const std::string name = Trim(line.substr(0, equals));
    const std::string value = Trim(line.substr(equals + 1));
    // Asked with count, since operator[] would insert the name and make it look given.
    if (seen_.count(name) != 0)
      return Refuse(place, name + " is given twice (first at " + seen_[name] + ")");
    if (name == InHandName) return ReadInHand(value, place);
    std::optional<Setting> setting = SettingNamed(name);
    if (!setting) return Refuse(place, "unknown setting '" + name + "'");
    std::optional<int> item = ItemNamed(*setting, value);
    if (!item)
      return Refuse(place,
                    "bad value '" + value + "' for " + name + " (" + ValueChoices(*setting) + ")");
    // Noted only once name and value are known to be good, so a correct line after a misspelt
    // value is accepted. It comes before the pair check, so a name refused there still counts as
    // given.
    seen_[name] = place;
    if (ClaimsPartnersInput(*setting, *item, place)) return;
    values_[*setting] = item;
  }

  SettingValues Values() const { return values_; }

 private:
  void ReadInHand(const std::string& value, const std::string& place) {
    std::optional<int> number = InHandNamed(value);
    if (!number) return Refuse(place, "bad value '" + value + "' for inhand (0 to 65535)");
    seen_[InHandName] = place;
    values_.inHand = number;
  }

  // One digital input serves one channel of its pair: both cannot have it.
  bool ClaimsPartnersInput(Setting setting, int item, const std::string& place) {
    std::optional<Setting> partner = DigitalPartner(setting);
    if (item == 0 || !partner || values_[*partner] != 1) return false;
    Refuse(place, std::string(NameOf(setting)) + "=digital with " + NameOf(*partner) +
                      "=digital (at " + seen_[NameOf(*partner)] +
                      "): one digital input serves one channel of its pair");
    return true;
  }

  // Past the refusals told in full, one is only counted: a file of a
  // million bad lines costs no million messages.
  void Refuse(const std::string& place, const std::string& why) {
    if (refusals_->Full()) return refusals_->CountUntold();
    refusals_->Add(place + ": " + Printable(why));
  }

  // Not owned: the caller's list, which must outlive the reader.
  RefusalList* refusals_;
  SettingValues values_;
  std::map<std::string, std::string> seen_;  // name -> where it was given
};

}  // namespace

SettingValues ParseSettingFile(const std::string& text, const std::string& fileName,
                               RefusalList* refusals) {
  std::string body = text;
  // Left in place, the mark would become part of the first line's name and get that line refused.
  if (body.compare(0, 3, Utf8ByteOrderMark) == 0) body.erase(0, 3);
  RequestReader reader(refusals);
  std::istringstream lines(body);
  // Refuse makes only the reason printable, not the place, so the file name is converted here.
  const std::string name = Printable(fileName);
  std::string line;
  // Blank and comment lines are counted too, so the number matches what an editor shows.
  for (int number = 1; std::getline(lines, line); ++number)
    reader.Read(line, name + ":" + std::to_string(number));
  return reader.Values();
}

SettingValues ParseSettingArguments(const std::vector<std::string>& arguments,
                                    RefusalList* refusals) {
  RequestReader reader(refusals);
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string place = "argument " + std::to_string(i + 1);
    // An argument is one setting: a "#" or a blank line in it is no comment.
    if (Trim(arguments[i]).empty() || arguments[i].find_first_of("#\n") != std::string::npos) {
      refusals->Add(place + ": expected name=value, not '" + Printable(arguments[i]) + "'");
      continue;
    }
    reader.Read(arguments[i], place);
  }
  return reader.Values();
}

// The comment must hold no newline, since only its first line gets the "#". Each value is
// dereferenced unchecked.
std::string FormatSettingFile(const SettingValues& values, const std::string& comment) {
  std::string text = "# " + comment + "\n";
  for (Setting setting : AllSettings)
    text += std::string(NameOf(setting)) + "=" + ValueNamesOf(setting)[*values[setting]] + "\n";
  text += std::string(InHandName) + "=" + std::to_string(*values.inHand) + "\n";
  return text;
}
