// What the window says about the port: the items of the port menu and the
// window's caption.
#pragma once

#include <string>

#include "ports/PortMap.h"

// How the link to the chosen port stands, as the caption shows it.
enum class LinkCondition {
  NotYetOpened,       // before the first connect
  Connecting,         // open, its settings are being read for the first time
  Connected,          // open, and the last read had its reply
  NoReply,            // open, and the last read timed out
  RepliesUnreadable,  // open, and the last read's reply had no value: the line's
                      // speed may differ from the console's, or noise is on it
  CannotOpen,         // the port failed to open
  Lost,               // the device went away; the port is tried again
};

// "COM1 (ttyUSB0)": the port and its device, as the window names them.
std::string PortAndDevice(int number, const ports::PortEntry& port);

// "COM2   ttyUSB0  FT232R USB UART", or "COM3   (none)"; `number` is 1 to 4.
std::string PortItemCaption(int number, const ports::PortEntry& port);

// "Brennick Console Setup - COM1 (ttyUSB0): connected", or
// "Brennick Console Setup - no port" when nothing stands behind the COM.
std::string LinkCaption(int number, const ports::PortEntry& port, LinkCondition condition);
