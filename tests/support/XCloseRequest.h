// The close request that a window manager sends when the engineer clicks a
// window's close box: a WM_DELETE_WINDOW client message. A bare virtual
// display has no window manager, so the test sends it itself.
#pragma once

#include <string>

bool SendCloseRequest(const std::string& display, const std::string& window);
