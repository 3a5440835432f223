// Watches what a Telnet server sends for a subnegotiation of an option other
// than the one the port speaks, before the Telnet parser sees it. The parser
// acts on some options by itself (on COMPRESS2 it starts inflating all that
// follows), and an option that was never agreed has no business there: the
// stream stops at it and the connection counts as broken.
#pragma once

#include <cstddef>

#include "platform/win32_types/Win32Types.h"

namespace ports {

class SubnegotiationGate {
 public:
  explicit SubnegotiationGate(BYTE allowed_option) : allowed_(allowed_option) {}

  // How many of the bytes, from the first, may go on to the parser: all of
  // them, or those before the option byte of the first subnegotiation of
  // another option (so the parser never learns which option it was). Once
  // closed, nothing more passes.
  size_t Admit(const BYTE* bytes, size_t count);

  bool Closed() const { return closed_; }
  // The option that closed the gate.
  BYTE RefusedOption() const { return refused_; }

 private:
  enum class State { kData, kCommand, kOption, kSubOption, kSubData, kSubCommand };

  // False when the byte closes the gate.
  bool Step(BYTE byte);

  const BYTE allowed_;
  State state_ = State::kData;
  bool closed_ = false;
  BYTE refused_ = 0;
};

}  // namespace ports
