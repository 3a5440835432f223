// The eleven values that a setting file keeps and that the window and
// brennick-ctl read, compare and set: the item of each setting and the
// in-hand register.
#pragma once

#include <array>
#include <optional>

#include "protocol/Settings.h"

struct SettingValues {
  // By Setting. Empty: not read, or not asked for.
  std::array<std::optional<int>, 10> items;
  std::optional<int> inHand;

  std::optional<int>& operator[](Setting setting) { return items[static_cast<int>(setting)]; }
  const std::optional<int>& operator[](Setting setting) const {
    return items[static_cast<int>(setting)];
  }
};
