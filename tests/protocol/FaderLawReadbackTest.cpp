// The in-hand setting: what the calibration buttons store and how a stored
// value reads back as a fader position.
#include <gtest/gtest.h>

#include "protocol/FaderLaw.h"

TEST(InHandTest, StoredValuesReadBackAsPositions) {
  struct Case {
    int stored, position;
  } cases[] = {{0, 0},
               {1660, 32000},
               {6060, 49408},
               {16383, 65280},
               // Past what the law can hold, the search stops at its end.
               {16384, 65280},
               {65535, 65280}};
  for (const Case& c : cases) EXPECT_EQ(InHandPositionFor(c.stored), c.position) << c.stored;
}

TEST(InHandTest, SetToFaderAndResetStoreHalfTheLaw) {
  EXPECT_EQ(InHandValueFor(49536), 0x17AC);
  EXPECT_EQ(InHandValueFor(65536), 0) << "only bits 8 to 15 of the value count";
  EXPECT_EQ(InHandValueFor(65535), 16383);
  EXPECT_EQ(ResetInHandValue(), 1660);
  EXPECT_EQ(InHandPositionFor(InHandValueFor(49536)), 49408);
}
