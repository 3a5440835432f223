#include "ports/SubnegotiationGate.h"

namespace ports {
namespace {

const BYTE kIac = 255;
const BYTE kDont = 254;
const BYTE kWill = 251;
const BYTE kSb = 250;
const BYTE kSe = 240;

}  // namespace

size_t SubnegotiationGate::Admit(const BYTE* bytes, size_t count) {
  if (closed_) return 0;
  for (size_t i = 0; i < count; ++i) {
    if (!Step(bytes[i])) return i;
  }
  return count;
}

// Follows the Telnet stream as the parser does, far enough to tell a
// subnegotiation's option byte from data: IAC IAC is a data byte, WILL, WONT,
// DO and DONT take one option byte, and inside a subnegotiation IAC IAC is
// data and IAC SE ends it. Any other command after IAC inside one ends it
// too and counts as that command, which is what the parser makes of it.
bool SubnegotiationGate::Step(BYTE byte) {
  switch (state_) {
    case State::kData:
      if (byte == kIac) state_ = State::kCommand;
      return true;
    case State::kSubCommand:
      if (byte == kSe) {
        state_ = State::kData;
        return true;
      }
      if (byte == kIac) {
        state_ = State::kSubData;
        return true;
      }
      state_ = State::kCommand;
      return Step(byte);
    case State::kCommand:
      if (byte == kSb)
        state_ = State::kSubOption;
      else if (byte >= kWill && byte <= kDont)
        state_ = State::kOption;
      else
        state_ = State::kData;
      return true;
    case State::kOption:
      state_ = State::kData;
      return true;
    case State::kSubOption:
      if (byte != allowed_) {
        closed_ = true;
        refused_ = byte;
        return false;
      }
      state_ = State::kSubData;
      return true;
    case State::kSubData:
      if (byte == kIac) state_ = State::kSubCommand;
      return true;
  }
  return true;
}

}  // namespace ports
