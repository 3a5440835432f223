#include "ctl/SettingFileInput.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ctl/ExitCodes.h"
#include "ctl/Session.h"
#include "protocol/Printable.h"
#include "protocol/SettingFile.h"

int RefuseAll(const std::vector<std::string>& refusals) {
  for (const std::string& refusal : refusals) Complain(ExitUsage, refusal);
  return Complain(ExitUsage, "nothing was sent");
}

int ReadSettingFileAt(const std::string& path, SettingValues* wanted) {
  std::ifstream file(path, std::ios::binary);
  std::error_code unused;
  if (!file || std::filesystem::is_directory(path, unused))
    return Complain(ExitUsage, "cannot read " + Printable(path) + ", nothing was sent");
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> refusals;
  *wanted = ParseSettingFile(text, path, &refusals);
  if (!refusals.empty()) return RefuseAll(refusals);
  return ExitDone;
}
