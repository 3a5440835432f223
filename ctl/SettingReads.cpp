/*
 * Reads the registers one after another and decodes them into settings, stopping at the first that
 * gives no value twice, so a partly filled set is never returned.
 */
#include "ctl/SettingReads.h"

#include <cstdio>

#include "protocol/RegisterMap.h"

namespace {

std::optional<int> ReadTwice(RegisterReader& reader, int address, std::string* failure) {
  std::optional<int> value = reader.Read(address);
  if (!value) value = reader.Read(address);
  if (!value) {
    char text[96];
    // At least four hex digits are shown: address 26 reads 0x001A.
    snprintf(text, sizeof text,
             reader.LastReplyUnreadable()
                 ? "no value from register 0x%.04X, its replies are unreadable (check the "
                   "line's speed)"
                 : "no value from register 0x%.04X",
             address);
    *failure = text;
  }
  return value;
}

}  // namespace

std::optional<SettingValues> ReadSettings(RegisterReader& reader, std::string* failure) {
  SettingValues values;
  for (int address : SettingRegisters()) {
    std::optional<int> value = ReadTwice(reader, address, failure);
    if (!value) return std::nullopt;
    // One value may serve several settings, each decoding it for itself without another read.
    for (Setting setting : SettingsIn(address)) values[setting] = ItemFromRegister(setting, *value);
  }
  // The in-hand value is kept as read, not decoded into an item.
  values.inHand = ReadTwice(reader, InHandRegister, failure);
  if (!values.inHand) return std::nullopt;
  return values;
}
