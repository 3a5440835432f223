// The stand-in console's command framer and parser, fed what a program or a
// peer may send. The framer gives the same frames however the bytes are
// split and never one longer than a command may be; a complete frame begins
// with a letter and ends in "!"; every command the parser takes is written
// back as exactly the text it came from; and a register write reads back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>

#include "fuzz/FuzzSupport.h"
#include "sim/CommandFramer.h"
#include "sim/CommandParser.h"
#include "sim/ConsoleModel.h"

namespace {

using sim::CommandKind;

std::vector<sim::Frame> Frames(const std::vector<std::string>& pieces) {
  sim::CommandFramer framer;
  std::vector<sim::Frame> frames;
  for (const std::string& piece : pieces) framer.Feed(piece.data(), piece.size(), &frames);
  framer.EndOfInput(&frames);
  return frames;
}

// The command's text as the program writes it.
std::string TextOf(const sim::Command& command) {
  char text[32];
  const char sign = command.on ? '+' : '-';
  switch (command.kind) {
    case CommandKind::kReadRegister:
      std::snprintf(text, sizeof text, "RM %04X!", command.address);
      break;
    case CommandKind::kWriteRegister:
      std::snprintf(text, sizeof text, "WM %04X %04X!", command.address, command.value);
      break;
    case CommandKind::kMicOrLine:
      std::snprintf(text, sizeof text, "MC %d%c!", command.number, sign);
      break;
    case CommandKind::kInputSource:
      std::snprintf(text, sizeof text, "AB %02d%c!", command.number, command.on ? 'B' : 'A');
      break;
    case CommandKind::kPhone1:
    case CommandKind::kPhone2:
      std::snprintf(text, sizeof text, "M%c %02dP!",
                    command.kind == CommandKind::kPhone1 ? '1' : '2', command.number);
      break;
    case CommandKind::kSave:
      return "SV!";
    case CommandKind::kTally:
      std::snprintf(text, sizeof text, "TC %c!", sign);
      break;
    case CommandKind::kAutoCue:
      std::snprintf(text, sizeof text, "AQ %c!", sign);
      break;
    case CommandKind::kTrim:
      std::snprintf(text, sizeof text, "TR %02d%04X!", command.number, command.value);
      break;
  }
  return text;
}

}  // namespace

// Where std::vector's comparison finds it.
namespace sim {
bool operator==(const Frame& a, const Frame& b) {
  return a.text == b.text && a.complete == b.complete;
}
}  // namespace sim

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::uint32_t seed = provider.ConsumeIntegral<std::uint32_t>();
  const std::string bytes = provider.ConsumeRemainingBytesAsString();

  const std::vector<sim::Frame> frames = Frames({bytes});
  Require(Frames(PiecesOf(bytes, seed)) == frames, "the same frames however the bytes are split");

  // One model for every input: making 65536 registers anew each time would
  // cost most of the run, and a write reads back whatever came before it.
  static sim::ConsoleModel model;
  for (const sim::Frame& frame : frames) {
    Require(!frame.text.empty(), "no empty frame");
    Require(frame.text.size() <= sim::CommandFramer::kMaxCommandBytes,
            "no frame longer than a command may be");
    if (!frame.complete) continue;
    Require(frame.text.front() >= 'A' && frame.text.front() <= 'Z' && frame.text.back() == '!',
            "a complete frame begins with a letter and ends in !");
    const std::optional<sim::Command> command = sim::ParseCommand(frame.text);
    if (!command) continue;
    Require(TextOf(*command) == frame.text, "a command is written back as the text it came from");
    model.Apply(*command);
    if (command->kind == CommandKind::kWriteRegister)
      Require(model.Register(command->address) == command->value, "a written register reads back");
  }
  return 0;
}
