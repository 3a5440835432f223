/*
 * Changes the DCB read from the port and writes it back; a failed read returns its message before
 * anything is set.
 */
#include "line/LineSetup.h"

const char* SetLineSettings(HANDLE port, DWORD baud) {
  DCB dcb;
  if (!GetCommState(port, &dcb)) return "GetCommState returned an Error";
  // Only these members change.
  dcb.BaudRate = baud;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  if (!SetCommState(port, &dcb)) return "SetCommState error";
  return nullptr;
}
