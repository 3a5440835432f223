// The main of every test program that needs the application: the class
// library is set up once, and the program runs in a fresh working directory,
// with a configuration folder inside it, so that no test reads or leaves a
// port setting file or a ports.conf elsewhere, and writes its change journal
// there too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/vcl/vcl.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "brennick-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) {
    std::filesystem::current_path(pattern);
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
  }
  setenv("BRENNICK_JOURNAL", (std::filesystem::current_path() / "journal.jsonl").c_str(), 1);
  Application->Initialize();
  return RUN_ALL_TESTS();
}
