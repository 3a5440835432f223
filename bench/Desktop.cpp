/*
 * Drives a program's window from outside, as a user would, by running xdotool through the shell.
 * ShownWindow finds the window's id, which the click and menu functions take; WaitUntilShown
 * repeats that search to time the window's appearance.
 */
#include "bench/Desktop.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Runs a shell command; its first line of output.
std::string FirstLineOf(const std::string& command) {
  std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return "";
  char line[256] = "";
  // No output and a failed start both end as an empty string, which ShownWindow's callers read as
  // no window.
  if (std::fgets(line, sizeof line, pipe) == nullptr) line[0] = '\0';
  pclose(pipe);
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

// The title's beginning: the program's caption goes on with its port and the
// link's state.
std::string ShownWindow(pid_t pid, const std::string& title) {
  return FirstLineOf("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^" +
                     title + "'");
}

std::chrono::duration<double, std::milli> WaitUntilShown(pid_t pid, const std::string& title,
                                                         std::chrono::steady_clock::time_point since,
                                                         std::chrono::milliseconds limit) {
  // The limit counts from `since`, like the result, not from this call. The result includes the
  // time the searches take.
  auto deadline = since + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!ShownWindow(pid, title).empty()) return std::chrono::steady_clock::now() - since;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::chrono::milliseconds(-1);
}

bool ClickAt(const std::string& window, int x, int y) {
  return Run("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " +
             std::to_string(y) + " click 1");
}

bool PressKey(const std::string& key) { return Run("xdotool key " + key); }

bool ChooseMenuItem(const std::string& window, int menu_x, int menu_bar_height, int index) {
  // Half the bar's height puts the click in its middle: a bar of 24 is clicked at y 12.
  if (!ClickAt(window, menu_x, menu_bar_height / 2)) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the menu opens
  std::string keys;
  // The first Down reaches the first item, so index 0 sends one and index 2 sends three.
  for (int i = 0; i <= index; ++i) keys += " Down";
  return Run("xdotool key --delay 30" + keys + " Return");
}
