/*
 * Lists the settings whose value in a file differs from the console's, both as files spell them
 * and in the window's words. One item number indexes both word tables, so their orders must agree.
 */
#include "protocol/SettingComparison.h"

#include "protocol/FaderLaw.h"
#include "protocol/SettingNames.h"

const char InHandCaption[] = "In-hand";

std::string InHandText(int value) {
  return std::to_string(value) + " (fader position " + std::to_string(InHandPositionFor(value)) +
         ")";
}

std::vector<SettingDifference> CompareSettings(const SettingValues& console,
                                               const SettingValues& file) {
  std::vector<SettingDifference> differences;
  for (Setting setting : AllSettings) {
    // An empty optional equals no number, so a value that only the file has would count as a
    // difference and be dereferenced below; hence the caller must have read it from the console.
    if (!file[setting] || file[setting] == console[setting]) continue;
    const int held = *console[setting];
    const int wanted = *file[setting];
    const SettingInfo& info = InfoOf(setting);
    differences.push_back({NameOf(setting), info.caption, ValueNamesOf(setting)[held],
                           ValueNamesOf(setting)[wanted], info.items[held], info.items[wanted]});
  }
  if (file.inHand && file.inHand != console.inHand)
    differences.push_back({InHandName, InHandCaption, std::to_string(*console.inHand),
                           std::to_string(*file.inHand), InHandText(*console.inHand),
                           InHandText(*file.inHand)});
  return differences;
}
