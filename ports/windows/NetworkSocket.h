// A serial port that a server offers over the network, on Winsock: a socket
// connected for overlapped reads and writes, whose handle the Windows file
// calls take as they take a port's (ReadFile, WriteFile, CancelIoEx).
#pragma once

// Winsock before windows.h, whose older socket names it replaces.
#include <windows.h>
#include <winsock2.h>

#include <string>

#include "ports/NetworkPortName.h"

namespace ports {

// The longest a connection may take, the lookup of the name included.
const DWORD kConnectLimitMs = 2000;

// Connects to the server of a raw TCP port ("tcp:HOST:PORT") within
// kConnectLimitMs. INVALID_HANDLE_VALUE when it fails, with `cause` saying
// why ("connection refused", "unknown host", "timed out").
HANDLE ConnectNetworkPort(const NetworkPortName& name, std::string* cause);

// How many bytes have come and are not read yet. False when the connection
// failed.
bool SocketBytesHeld(HANDLE socket, DWORD* count);
// Reads and forgets what has come, at most a flood's worth. False when the
// connection failed.
bool DropSocketHeld(HANDLE socket);
void CloseNetworkPort(HANDLE socket);

}  // namespace ports
