// The engineer's hands and eyes at the virtual display: real mouse clicks and
// key presses through xdotool, a screenshot through import, and the close
// request that a window manager's close box sends.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A place in the window's client area, below the menu bar.
struct ClientPoint {
  int x = 0;
  int y = 0;
};

// The rows of a menu: the items that can be chosen and, in a menu that has
// one, the separator line before the item `separator_before`.
struct MenuRows {
  MenuRows(int item_count, int separator_before = -1)  // NOLINT: a plain count reads as a menu
      : items(item_count), separator(separator_before) {}
  int items;
  int separator;
};

// Told of a click, key or copy that could not be done: a test fails on it,
// so that it does not pass for one that rightly changed nothing; a
// benchmark says it beside its figures.
using ScreenFailure = std::function<void(const std::string& what)>;

class ScreenUser {
 public:
  ScreenUser(std::string display, ScreenFailure report)
      : display_(std::move(display)), report_(std::move(report)) {}

  const std::string& DisplayName() const { return display_; }
  // Waits until the program's main window is on screen and painted, and
  // measures its menu bar. False when it does not come within the limit.
  bool FindMainWindow(pid_t pid);
  const std::string& Window() const { return window_; }
  int MenuBarHeight() const { return menu_bar_height_; }

  void Click(ClientPoint place);
  // Clicks a place in that window (it has no menu bar).
  void ClickIn(const std::string& window, ClientPoint place);
  // Clicks a one-line text at `place` in `window`, selects all of it and
  // copies it, and gives what the clipboard then holds.
  std::string CopyTextIn(const std::string& window, ClientPoint place);
  // Clicks the menu bar at `x`, then the item `index` (from 0) of the menu
  // that opens, whose rows are `rows`. False when no menu opened.
  bool ChooseFromMenu(int x, int index, MenuRows rows);
  void ClickMenuBar(int x);
  // Key names as xdotool knows them: "Return", "ctrl+End".
  void Key(const std::string& keys);
  void Type(const std::string& text);
  // Asks the window to close, as its close box does (WM_DELETE_WINDOW).
  bool RequestClose();
  void Screenshot(const std::string& png_path);
  // The main window's caption as the window manager sees it.
  std::string Title();
  // Waits for a visible window of the program whose name is `title`, other
  // than `other` (a dialog that goes as another of the same name comes),
  // and gives it the keyboard; its id, or empty when none came within the
  // limit.
  std::string WaitForWindow(const std::string& title, const std::string& other = "");
  // Waits until the window is no longer shown.
  bool WaitForWindowGone(const std::string& window);
  // Copies what the dialog that has the focus says (Ctrl+C), and gives what
  // the clipboard then holds.
  std::string CopyDialogText();
  // Selects all of the memo and copies it, as the engineer would, and gives
  // what the clipboard then holds. The terminal view must be shown.
  std::string CopyMemoText(ClientPoint memo);

 private:
  std::string Xdotool(const std::vector<std::string>& arguments, int seconds = 10);
  bool MeasureMenuBar();
  // Selects all of the text that has the keyboard and copies it; what the
  // clipboard then holds.
  std::string CopySelectAll();
  // Presses `keys` and gives what the program then put in the clipboard.
  std::string CopyWithKeys(const std::vector<std::string>& keys);
  std::string OpenMenuWindow() const;
  // The program's windows on the screen that also meet xdotool's search
  // `criteria`; nothing when the search failed.
  std::optional<std::vector<std::string>> ShownWindows(
      const std::vector<std::string>& criteria = {}) const;
  // Whether a window of the program's is on the screen.
  bool IsShown(const std::string& window) const;

  std::string display_;
  ScreenFailure report_;
  std::string window_;
  pid_t pid_ = -1;
  int menu_bar_height_ = 0;
};
