#include "tests/support/ScreenUser.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/WindowImage.h"
#include "tests/support/XCloseRequest.h"

namespace {

using namespace std::chrono_literals;

// The caption's beginning: it goes on with the port and the link's state.
const char* const MainWindowTitle = "Brennick Console Setup";

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// What a search printed, when all of it is window numbers: a window that
// goes away while xdotool looks at it ends the search with an X error, whose
// words are no windows.
std::optional<std::vector<std::string>> WindowNumbers(const ToolResult& search) {
  // xdotool's search ends with 1 when it found nothing.
  if (!search.finished || (search.code != 0 && search.code != 1)) return std::nullopt;
  std::vector<std::string> windows = Words(search.output);
  for (const std::string& window : windows)
    if (window.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return windows;
}

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

Geometry ParseShellGeometry(const std::string& text) {
  Geometry g;
  for (const std::string& line : Words(text)) {
    std::sscanf(line.c_str(), "X=%d", &g.x);
    std::sscanf(line.c_str(), "Y=%d", &g.y);
    std::sscanf(line.c_str(), "WIDTH=%d", &g.width);
    std::sscanf(line.c_str(), "HEIGHT=%d", &g.height);
  }
  return g;
}

}  // namespace

std::string ScreenUser::Xdotool(const std::vector<std::string>& arguments, int seconds) {
  std::vector<std::string> argv = {"/usr/bin/xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ToolResult result = RunTool(argv, {{"DISPLAY", display_}}, std::chrono::seconds(seconds));
  if (!result.finished || result.code != 0)
    report_("xdotool " + arguments.front() + " failed (" + std::to_string(result.code) +
            "): " + result.output);
  return result.output;
}

bool ScreenUser::FindMainWindow(pid_t pid) {
  pid_ = pid;
  if (WaitUntilShown(display_, pid, MainWindowTitle, std::chrono::steady_clock::now(), 30s)
          .count() < 0)
    return false;
  window_ = ShownWindow(display_, pid, MainWindowTitle);
  return !window_.empty() && WaitFor([this] { return MeasureMenuBar(); }, 15s);
}

// The fader panel's top edge lies at client row 96; the first row in the
// panel's right margin that is not the window's face colour is that edge,
// so the rows above it are the menu bar's and the panel's 96.
bool ScreenUser::MeasureMenuBar() {
  WindowImage image;
  if (!image.Capture(display_, window_)) return false;
  const int panelTop = 96;
  const int column = 515;  // inside the panel, right of the groups and the "#"
  for (int row = 20; row < image.Height() && row < 200; ++row) {
    if (image.IsFaceColour(column, row)) continue;
    int height = row - panelTop;
    if (height < 10 || height > 40) return false;
    menu_bar_height_ = height;
    return true;
  }
  return false;
}

void ScreenUser::Click(ClientPoint place) {
  Xdotool({"mousemove", "--window", window_, std::to_string(place.x),
           std::to_string(place.y + menu_bar_height_), "click", "1"});
}

void ScreenUser::ClickMenuBar(int x) {
  Xdotool({"mousemove", "--window", window_, std::to_string(x),
           std::to_string(menu_bar_height_ / 2), "click", "1"});
}

std::optional<std::vector<std::string>> ScreenUser::ShownWindows(
    const std::vector<std::string>& criteria) const {
  std::vector<std::string> argv = {"/usr/bin/xdotool", "search", "--all",
                                   "--onlyvisible",    "--pid",  std::to_string(pid_)};
  argv.insert(argv.end(), criteria.begin(), criteria.end());
  return WindowNumbers(RunTool(argv, {{"DISPLAY", display_}}, 10s));
}

// A menu that opens is a window of the program's own beside the main window.
std::string ScreenUser::OpenMenuWindow() const {
  for (const std::string& window : ShownWindows().value_or(std::vector<std::string>{}))
    if (window != window_) return window;
  return "";
}

bool ScreenUser::ChooseFromMenu(int x, int index, MenuRows rows) {
  ClickMenuBar(x);
  std::string menu;
  if (!WaitFor([&] { return !(menu = OpenMenuWindow()).empty(); }, 10s)) return false;
  Geometry g = ParseShellGeometry(Xdotool({"getwindowgeometry", "--shell", menu}));
  if (g.height <= 0) return false;
  // The items share the menu's height between a thin frame above and below,
  // less the classic style's separator line where there is one.
  const int frame = 3;
  const int separator = rows.separator >= 0 ? 9 : 0;
  const int itemHeight = (g.height - 2 * frame - separator) / rows.items;
  const int above = rows.separator >= 0 && index >= rows.separator ? separator : 0;
  const int y = frame + itemHeight * index + above + itemHeight / 2;
  Xdotool({"mousemove", "--window", menu, std::to_string(g.width / 2), std::to_string(y), "click",
           "1"});
  // The menu closes; a dialog that the item opens may already be there.
  return WaitForWindowGone(menu);
}

std::string ScreenUser::WaitForWindow(const std::string& title, const std::string& other) {
  std::string found;
  auto look = [&] {
    for (const std::string& window :
         ShownWindows({"--name", "^" + title + "$"}).value_or(std::vector<std::string>{}))
      if (window != other && window != window_) found = window;
    return !found.empty();
  };
  if (!WaitFor(look, 20s)) return "";
  // The display has no window manager to give a new window the keyboard,
  // and the program's own request for it can come late or be passed over;
  // keys pressed meanwhile would go to the window that had it before.
  Xdotool({"windowfocus", "--sync", found});
  return found;
}

bool ScreenUser::WaitForWindowGone(const std::string& window) {
  return WaitFor([&] { return !IsShown(window); }, 20s);
}

// A search that failed says nothing: the window counts as shown until one
// that succeeds no longer finds it.
bool ScreenUser::IsShown(const std::string& window) const {
  std::optional<std::vector<std::string>> shown = ShownWindows();
  return !shown || std::find(shown->begin(), shown->end(), window) != shown->end();
}

void ScreenUser::ClickIn(const std::string& window, ClientPoint place) {
  Xdotool({"mousemove", "--window", window, std::to_string(place.x), std::to_string(place.y),
           "click", "1"});
}

void ScreenUser::Key(const std::string& keys) { Xdotool({"key", "--delay", "40", keys}); }

void ScreenUser::Type(const std::string& text) { Xdotool({"type", "--delay", "40", text}); }

bool ScreenUser::RequestClose() { return SendCloseRequest(display_, window_); }

std::string ScreenUser::Title() {
  std::string title = Xdotool({"getwindowname", window_});
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

std::string ScreenUser::CopyMemoText(ClientPoint memo) {
  Click(memo);
  return CopySelectAll();
}

std::string ScreenUser::CopyTextIn(const std::string& window, ClientPoint place) {
  ClickIn(window, place);
  return CopySelectAll();
}

std::string ScreenUser::CopySelectAll() { return CopyWithKeys({"ctrl+a", "ctrl+c"}); }

std::string ScreenUser::CopyDialogText() { return CopyWithKeys({"ctrl+c"}); }

// The keys reach the program in its own time, which is long under a
// sanitizer: the clipboard first holds a mark of the test's own, and the
// copy counts once the clipboard holds something else.
std::string ScreenUser::CopyWithKeys(const std::vector<std::string>& keys) {
  const std::string mark = "brennick-e2e-clipboard-mark";
  char mark_file[] = "/tmp/brennick-e2e-mark-XXXXXX";
  int fd = mkstemp(mark_file);
  if (fd < 0 || write(fd, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size())) {
    report_("no file for the clipboard's mark");
  }
  if (fd >= 0) close(fd);
  // xclip stays behind to hold the mark until the program takes the
  // clipboard; its output goes nowhere, so that it does not hold ours.
  RunTool(
      {"/bin/sh", "-c",
       std::string("/usr/bin/xclip -in -selection clipboard ") + mark_file + " >/dev/null 2>&1"},
      {{"DISPLAY", display_}}, 10s);
  unlink(mark_file);
  for (const std::string& key : keys) Key(key);
  ToolResult copied;
  const bool landed = WaitFor(
      [&] {
        copied = RunTool({"/usr/bin/xclip", "-out", "-selection", "clipboard"},
                         {{"DISPLAY", display_}}, 10s);
        return copied.finished && copied.code == 0 && copied.output != mark;
      },
      20s);
  if (!landed) report_("xclip failed (" + std::to_string(copied.code) + "): " + copied.output);
  return copied.output;
}

void ScreenUser::Screenshot(const std::string& png_path) {
  RunTool({"/usr/bin/import", "-display", display_, "-window", "root", png_path}, {}, 20s);
}
