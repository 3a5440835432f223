/*
 * Sends one close request over a connection opened for that purpose, and returns false when the
 * display cannot be opened or the event cannot be sent. The window id is a decimal number, as
 * ShownWindow returns it.
 */
#include "tests/support/XCloseRequest.h"

#include <X11/Xlib.h>

#include <cstdlib>

bool SendCloseRequest(const std::string& display, const std::string& window) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::strtoul(window.c_str(), nullptr, 10);
  event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  Status sent = XSendEvent(connection, event.xclient.window, False, NoEventMask, &event);
  XSync(connection, False);
  XCloseDisplay(connection);
  return sent != 0;
}
