// Where the engineer clicks: the centres of the window's controls in client
// coordinates (below the menu bar), from the window's layout. A radio item is
// clicked on its round button, which sits at the left of its column.
#pragma once

#include "tests/support/ScreenUser.h"

namespace place {

struct Group {
  int left, top, width, columns;
};

// The setting groups, as the layout places them.
constexpr Group Channel1{8, 8, 137, 2};
constexpr Group Channel2{8, 56, 137, 2};
constexpr Group Channel3{8, 104, 137, 2};
constexpr Group Channel4{8, 152, 137, 2};
constexpr Group Channel9{8, 200, 137, 2};
constexpr Group Channel10{8, 248, 137, 2};
constexpr Group Phone1{160, 8, 65, 1};
constexpr Group Phone2{240, 8, 65, 1};
constexpr Group Tallies{320, 0, 169, 2};
constexpr Group AutoCue{320, 48, 169, 2};

// Two-column groups hold one row below their caption; the phone groups hold
// ten rows of 28 pixels.
inline ClientPoint RadioItem(const Group& group, int item) {
  const int buttonLeft = group.left + 8;
  const int indicator = 6;
  if (group.columns == 1) return {buttonLeft + indicator, group.top + 31 + 28 * item};
  const int columnWidth = (group.width - 10) / group.columns;
  return {buttonLeft + item * columnWidth + indicator, group.top + 25};
}

// The fader panel lies at 320, 96; its controls are placed inside it.
constexpr int PanelLeft = 320;
constexpr int PanelTop = 96;
constexpr ClientPoint FaderBox{PanelLeft + 72 + 12, PanelTop + 24 + 10};
constexpr ClientPoint SetToFader{PanelLeft + 104 + 40, PanelTop + 104 + 16};
constexpr ClientPoint FaderTrim{PanelLeft + 88 + 40, PanelTop + 176 + 16};
constexpr ClientPoint ResetFader{PanelLeft + 88 + 40, PanelTop + 216 + 16};
constexpr ClientPoint AllFaders{PanelLeft + 72 + 7, PanelTop + 152 + 8};

constexpr ClientPoint NumberLabel{504 + 3, 16 + 6};
constexpr ClientPoint TerminalButton{24 + 56, 328 + 12};
constexpr ClientPoint ClearTerminal{160 + 44, 328 + 12};
constexpr ClientPoint Memo{264, 160};

// The menu bar's titles, by their middle.
constexpr int ComPortMenu = 28;
constexpr int RefreshMenu = 83;
constexpr int SettingsMenu = 135;
// "Save Settings...", "Compare with File...", "Load Settings...".
constexpr int SettingsItems = 3;
constexpr int SaveSettings = 0;
constexpr int CompareWithFile = 1;
constexpr int LoadSettings = 2;
// The port menu: COM1 to COM4, a separator, "Ports...".
inline const MenuRows PortMenu{5, 4};
constexpr int PortsItem = 4;

// The Ports dialog, which has no menu bar: each COM port's row.
constexpr int DialogRowTop = 8;
constexpr int DialogRowPitch = 84;
inline ClientPoint RowChoice(int row) {
  return {52 + 160, DialogRowTop + DialogRowPitch * row + 10};
}
inline ClientPoint RowHost(int row) { return {420 + 65, DialogRowTop + DialogRowPitch * row + 10}; }
inline ClientPoint RowPort(int row) { return {584 + 22, DialogRowTop + DialogRowPitch * row + 10}; }
inline ClientPoint RowTest(int row) { return {636 + 30, DialogRowTop + DialogRowPitch * row + 10}; }
inline ClientPoint RowResult(int row) {
  return {50 + 100, DialogRowTop + DialogRowPitch * row + 37 + 8};
}
constexpr ClientPoint DialogOK{542 + 37, 366 + 12};
constexpr ClientPoint DialogCancel{622 + 37, 366 + 12};

}  // namespace place
