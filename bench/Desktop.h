// The virtual display's user: finds a program's window (through one X
// connection that waits for the window to be mapped), and clicks and types
// into it as a person would, through xdotool.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

// The id of the shown (mapped) top-level window of process `pid` whose
// caption begins with `title`; empty when there is none yet.
std::string ShownWindow(pid_t pid, const std::string& title);
// The top-level windows of process `pid`, named and told mapped or not: why
// a wait found none.
std::string WindowsOf(pid_t pid);
// Waits until that window is shown; the time from `since` until it was
// seen, or a negative time when the limit passed first.
std::chrono::duration<double, std::milli> WaitUntilShown(pid_t pid, const std::string& title,
                                                         std::chrono::steady_clock::time_point since,
                                                         std::chrono::milliseconds limit);
// Clicks the left button at (x, y) of the window, counted from its top left
// corner.
bool ClickAt(const std::string& window, int x, int y);
// Opens the menu of the menu bar at x of the window and chooses its item
// `index` (from 0) with the keyboard, as a person may.
bool ChooseMenuItem(const std::string& window, int menu_x, int menu_bar_height, int index);
// Presses and releases a key, named as xdotool names it ("Return"). It goes
// where the keyboard goes: with no window manager, the window under the
// pointer.
bool PressKey(const std::string& key);
