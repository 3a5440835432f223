/*
 * Formats each command into a fixed buffer and returns it as a string.
 */
#include "protocol/Commands.h"

#include <cstdio>

namespace {

// The longest command, "WM aaaa vvvv!", has 13 characters.
const int CommandBufferSize = 32;

}  // namespace

const char SaveCommand[] = "SV!";

std::string ReadRegisterCommand(int address) {
  char text[CommandBufferSize];
  snprintf(text, sizeof text, "RM %.04X!", address);
  return text;
}

std::string WriteRegisterCommand(int address, int value) {
  char text[CommandBufferSize];
  snprintf(text, sizeof text, "WM %.04X %.04X!", address, value);
  return text;
}

// Fader 3 with trim 0x2000 gives "TR 032000!": the precisions pad with zeros but do not cut longer
// numbers.
std::string TrimCommand(int fader, int trim) {
  char text[CommandBufferSize];
  snprintf(text, sizeof text, "TR %.02d%.04X!", fader, trim);
  return text;
}
