// Feeds arbitrary bytes through the framer, the parser and the model, as the
// console would take them off the line.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/CommandFramer.h"
#include "sim/CommandParser.h"
#include "sim/ConsoleModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sim::CommandFramer framer;
  sim::ConsoleModel model;
  std::vector<sim::Frame> frames;
  framer.Feed(reinterpret_cast<const char*>(data), size, &frames);
  framer.EndOfInput(&frames);
  for (const sim::Frame& frame : frames) {
    if (frame.text.size() > sim::CommandFramer::kMaxCommandBytes) __builtin_trap();
    if (!frame.complete) continue;
    if (const auto command = sim::ParseCommand(frame.text)) model.Apply(*command);
  }
  return 0;
}
