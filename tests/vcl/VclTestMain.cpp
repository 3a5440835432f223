// The main of the class library's tests: the application exists before any
// test, as it does in the program, and windows are drawn offscreen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  return RUN_ALL_TESTS();
}
