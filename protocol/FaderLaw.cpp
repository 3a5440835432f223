#include "protocol/FaderLaw.h"

#include "protocol/FaderArithmetic.h"

namespace {

// 85 % of full scale times the cube of the position; the top entry is full
// scale.
constexpr std::array<int, 256> MakeFaderLaw() {
  std::array<int, 256> law{};
  for (int i = 0; i < 255; ++i) {
    double position = (i + 1) / 256.0;
    law[i] = static_cast<int>(0.85 * 32767 * position * position * position);
  }
  law[255] = 32767;
  return law;
}

// The table index of the reference position, 32000.
const int ResetLawIndex = 125;

}  // namespace

const std::array<int, 256> FaderLaw = MakeFaderLaw();

int InHandIndexFor(int storedValue) {
  unsigned wanted = 2u * static_cast<unsigned>(storedValue);
  for (int i = 0; i < 255; ++i)
    if (static_cast<unsigned>(FaderLaw[i]) >= wanted) return i;
  // Past the table's end (a stored value above 16383) the search stops at
  // its last entry.
  return 255;
}

int InHandPositionFor(int storedValue) { return InHandIndexFor(storedValue) * 256; }

int InHandValueFor(int v) { return FaderLaw[FaderLawIndex(v)] / 2; }

int ResetInHandValue() { return FaderLaw[ResetLawIndex] / 2; }
