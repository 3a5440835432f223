#include "tests/support/ShownWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <thread>

namespace {

// The value of a property of the window, as raw bytes; empty when it has
// none of that type.
std::string Property(Display* display, Window window, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                         &actual, &format, &items, &after, &data) != Success)
    return "";
  // Xlib hands 32-bit items over as longs.
  size_t item_size = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
  std::string value;
  if (data != nullptr && actual == type)
    value.assign(reinterpret_cast<char*>(data), items * item_size);
  if (data != nullptr) XFree(data);
  return value;
}

std::string NameOf(Display* display, Window window) {
  std::string name =
      Property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False));
  return name.empty() ? Property(display, window, "WM_NAME", XA_STRING) : name;
}

// Mapped, of the process, and named with a caption that begins with
// `title`: the caption may go on to name the port and the link's state.
bool IsShownWindowOf(Display* display, Window window, pid_t pid, const std::string& title) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
    return false;
  std::string owner = Property(display, window, "_NET_WM_PID", XA_CARDINAL);
  if (owner.size() < sizeof(long) || *reinterpret_cast<const long*>(owner.data()) != pid)
    return false;
  return NameOf(display, window).rfind(title, 0) == 0;
}

Window FindShown(Display* display, pid_t pid, const std::string& title) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return None;
  Window found = None;
  for (unsigned int i = 0; i < count && found == None; ++i)
    if (IsShownWindowOf(display, children[i], pid, title)) found = children[i];
  if (children != nullptr) XFree(children);
  return found;
}

// A server whose last client has left starts afresh, and meanwhile resets
// the connections that come: such a refusal passes within moments.
Display* OpenDisplayBy(const std::string& name, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    Display* display = XOpenDisplay(name.c_str());
    if (display != nullptr || std::chrono::steady_clock::now() >= deadline) return display;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

std::string WindowsOf(const std::string& display_name, pid_t pid) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return "the display refuses a connection";
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  std::string found;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count; ++i) {
      std::string owner = Property(display, children[i], "_NET_WM_PID", XA_CARDINAL);
      if (owner.size() < sizeof(long) || *reinterpret_cast<const long*>(owner.data()) != pid)
        continue;
      XWindowAttributes attributes;
      XGetWindowAttributes(display, children[i], &attributes);
      found += " \"" + NameOf(display, children[i]) + "\"" +
               (attributes.map_state == IsViewable ? " mapped" : " unmapped");
    }
  }
  if (children != nullptr) XFree(children);
  XCloseDisplay(display);
  return found.empty() ? "no window of the process" : "windows:" + found;
}

std::string ShownWindow(const std::string& display_name, pid_t pid, const std::string& title) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) return "";
  Window found = FindShown(display, pid, title);
  XCloseDisplay(display);
  return found != None ? std::to_string(found) : "";
}

// One connection for the whole wait: it asks to hear of every window mapped
// on the screen, looks once at those already there, and then looks again
// only when the server reports a new one.
std::chrono::duration<double, std::milli> WaitUntilShown(
    const std::string& display_name, pid_t pid, const std::string& title,
    std::chrono::steady_clock::time_point since, std::chrono::milliseconds limit) {
  const auto never = std::chrono::milliseconds(-1);
  auto deadline = since + limit;
  Display* display = OpenDisplayBy(display_name, deadline);
  if (display == nullptr) return never;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  bool shown = FindShown(display, pid, title) != None;
  while (!shown) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (XPending(display) == 0) {
      // A window named only after it was mapped is found by a look now
      // and then.
      pollfd in = {ConnectionNumber(display), POLLIN, 0};
      if (poll(&in, 1, static_cast<int>(std::min<long>(left.count(), 500))) == 0)
        shown = FindShown(display, pid, title) != None;
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) shown = IsShownWindowOf(display, event.xmap.window, pid, title);
  }
  XCloseDisplay(display);
  return shown ? std::chrono::steady_clock::now() - since : never;
}
