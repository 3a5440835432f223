// How the console's settings compare with a setting file: the rows that the
// window's "Compare with File..." shows and that brennick-ctl diff prints.
#pragma once

#include <string>
#include <vector>

#include "protocol/SettingValues.h"

// One setting whose value on the console is not the one the file gives.
struct SettingDifference {
  std::string name;          // as files spell it: "phone1", "inhand"
  std::string caption;       // the window's words: "Phone 1", "In-hand"
  std::string consoleValue;  // as files spell the values: "ch3", "1660"
  std::string fileValue;
  std::string consoleText;  // the window's words: "CH 3", "1660 (fader position 32000)"
  std::string fileText;
};

// Every setting that `file` gives and `console` holds otherwise, in the
// window's order of settings, the in-hand register last. What the file does
// not give is not compared; `console` must hold every value that it gives.
std::vector<SettingDifference> CompareSettings(const SettingValues& console,
                                               const SettingValues& file);

// The in-hand register in the window's words: "1660 (fader position 32000)".
std::string InHandText(int value);

// What the in-hand register is called where the window's words are used.
extern const char InHandCaption[];
