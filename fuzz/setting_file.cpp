// The setting file, as a user or another tool may write it. Every refusal is
// one printable line that names the file and line; every value taken is one
// a setting can have; and what was taken, written as a backup, parses back
// to the same values with nothing refused.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "protocol/SettingFile.h"
#include "protocol/SettingNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string text = provider.ConsumeRemainingBytesAsString();

  RefusalList refusals;
  SettingValues values = ParseSettingFile(text, "console.cfg", &refusals);
  Require(refusals.First().size() == std::min(refusals.Count(), RefusalsTold),
          "the first refusals are kept and all are counted");
  for (const std::string& refusal : refusals.First()) {
    Require(refusal.rfind("console.cfg:", 0) == 0, "a refusal names the file and line");
    Require(IsPrintableAscii(refusal), "a refusal is printable");
  }

  // Settings the file left out are written with their first item.
  for (Setting setting : AllSettings) {
    std::optional<int>& item = values[setting];
    if (item)
      Require(*item >= 0 && static_cast<std::size_t>(*item) < ValueNamesOf(setting).size(),
              "a value taken is one of the setting's");
    else
      item = 0;
  }
  if (values.inHand)
    Require(*values.inHand >= 0 && *values.inHand <= 65535, "an in-hand value fits its register");
  else
    values.inHand = 0;

  RefusalList again;
  const SettingValues back =
      ParseSettingFile(FormatSettingFile(values, "backup"), "backup.cfg", &again);
  Require(again.Empty(), "a backup parses with nothing refused");
  Require(back.items == values.items && back.inHand == values.inHand,
          "a backup parses back to the same values");
  return 0;
}
