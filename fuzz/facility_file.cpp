// The facility file, as a user or another tool may write it. Every refusal is
// one printable line that names the file and line; every console taken has a
// name that stays inside a backup folder and a port that can be opened, none
// twice; and the consoles taken, written out again, parse back the same with
// nothing refused.
#include <fuzzer/FuzzedDataProvider.h>

#include <set>

#include "ctl/FacilityFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool StaysInItsFolder(const std::string& name) {
  return !name.empty() && name.size() <= 64 && name[0] != '.' && name[0] != '-' &&
         name.find_first_not_of(
             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
             "0123456789._-") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string text = provider.ConsumeRemainingBytesAsString();

  std::vector<std::string> refusals;
  const std::vector<FacilityConsole> consoles = ParseFacilityFile(text, "facility.conf", &refusals);
  for (const std::string& refusal : refusals) {
    Require(refusal.rfind("facility.conf:", 0) == 0, "a refusal names the file and line");
    Require(IsPrintableAscii(refusal), "a refusal is printable");
  }

  std::set<std::string> names;
  std::string again;
  int lastLine = 0;
  for (const FacilityConsole& console : consoles) {
    Require(StaysInItsFolder(console.name), "a name is a plain file name");
    Require(names.insert(console.name).second, "no name is taken twice");
    Require(IsPortName(console.port), "a port is one that can be opened");
    Require(console.port.find_first_of(" \t#") == std::string::npos &&
                console.plan.find_first_of(" \t#") == std::string::npos,
            "no field holds a blank or a comment");
    Require(console.line > lastLine, "consoles come in the file's order");
    lastLine = console.line;
    again += console.name + " " + console.port + " " + console.plan + "\n";
  }

  std::vector<std::string> refusedAgain;
  const std::vector<FacilityConsole> back = ParseFacilityFile(again, "again.conf", &refusedAgain);
  Require(refusedAgain.empty(), "what was taken parses with nothing refused");
  Require(back.size() == consoles.size(), "what was taken parses back whole");
  for (std::size_t i = 0; i < back.size(); ++i)
    Require(back[i].name == consoles[i].name && back[i].port == consoles[i].port &&
                back[i].plan == consoles[i].plan,
            "what was taken parses back the same");
  return 0;
}
