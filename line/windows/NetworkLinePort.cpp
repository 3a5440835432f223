/*
 * Joins a connected socket to the line port interface: Open makes the connection, the object then
 * owns the handle, and the destructor gives it up through the ports call that matches the connect.
 */
#include "line/windows/NetworkLinePort.h"

#include "ports/windows/NetworkSocket.h"

std::unique_ptr<LinePort> NetworkLinePort::Open(const ports::NetworkPortName& name,
                                                std::string* error, std::string* cause) {
  HANDLE socket = ports::ConnectNetworkPort(name, cause);
  // The error line is built from `cause`, which the connect call fills.
  if (socket == INVALID_HANDLE_VALUE) {
    *error = ports::NetworkPortLabel(name) + ": " + *cause;
    return nullptr;
  }
  return std::unique_ptr<LinePort>(new NetworkLinePort(socket));
}

NetworkLinePort::~NetworkLinePort() { ports::CloseNetworkPort(handle_); }

bool NetworkLinePort::BytesHeld(DWORD* count) { return ports::SocketBytesHeld(handle_, count); }

bool NetworkLinePort::DropHeld() { return ports::DropSocketHeld(handle_); }
