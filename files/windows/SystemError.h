// The reason Windows gives for a failed file call, in plain words: the
// reasons a user meets most in the same words as on Linux, so that a
// message reads the same on both; any other in Windows' own words.
#pragma once

#include <string>

std::string SystemErrorText(unsigned long error);
