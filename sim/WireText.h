#pragma once
// What the console puts on the line: the answer to a register read in each
// reply style, and the endless patterns of a flood.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/Misbehaviour.h"

namespace sim {

std::string FormatReply(std::uint16_t value, ReplyStyle style);

// Bytes [offset, offset + size) of the flood's endless pattern, so that a
// flood sent in pieces reads as one unbroken pattern.
std::string FloodBytes(FloodKind kind, std::size_t offset, std::size_t size);

}  // namespace sim
