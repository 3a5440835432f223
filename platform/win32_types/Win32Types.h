// The Windows types, constants and error codes that both the serial calls
// and the devices underneath them speak: nothing here does anything.
//
// Names and values follow the Windows API so the link reads as the Windows
// program it stands for. Only what the link uses is here.
#pragma once

#include <cstdint>

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef DWORD* LPDWORD;

// A handle is an opaque pointer that points nowhere. Port and event handles
// come from one counter that never repeats within a run, so a stale handle
// never reaches another object. -1 is the invalid handle, as the link's
// `PortHandle` holds it.
typedef void* HANDLE;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// CreateFileA arguments. Only those the link passes have any effect.
const DWORD GENERIC_READ = 0x80000000u;
const DWORD GENERIC_WRITE = 0x40000000u;
const DWORD FILE_SHARE_READ = 0x00000001u;
const DWORD FILE_SHARE_WRITE = 0x00000002u;
const DWORD OPEN_EXISTING = 3;
const DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080u;
const DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;

// Waits.
const DWORD INFINITE = 0xFFFFFFFFu;
const DWORD WAIT_OBJECT_0 = 0;
const DWORD WAIT_TIMEOUT = 258;
const DWORD WAIT_FAILED = 0xFFFFFFFFu;

// Error codes as GetLastError() reports them.
const DWORD ERROR_SUCCESS = 0;
const DWORD ERROR_FILE_NOT_FOUND = 2;
const DWORD ERROR_PATH_NOT_FOUND = 3;
const DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
const DWORD ERROR_ACCESS_DENIED = 5;
const DWORD ERROR_INVALID_HANDLE = 6;
const DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
const DWORD ERROR_BAD_COMMAND = 22;
const DWORD ERROR_GEN_FAILURE = 31;
const DWORD ERROR_SHARING_VIOLATION = 32;
const DWORD ERROR_HANDLE_EOF = 38;
const DWORD ERROR_NOT_SUPPORTED = 50;
const DWORD ERROR_BAD_NETPATH = 53;
const DWORD ERROR_INVALID_PARAMETER = 87;
const DWORD ERROR_SEM_TIMEOUT = 121;
const DWORD ERROR_INVALID_NAME = 123;
const DWORD ERROR_OPERATION_ABORTED = 995;
const DWORD ERROR_IO_INCOMPLETE = 996;
const DWORD ERROR_IO_PENDING = 997;
const DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;
const DWORD ERROR_NOT_FOUND = 1168;
const DWORD ERROR_CONNECTION_REFUSED = 1225;
const DWORD ERROR_BAD_UNIT = 20;

// DCB values.
const BYTE NOPARITY = 0;
const BYTE ODDPARITY = 1;
const BYTE EVENPARITY = 2;
const BYTE MARKPARITY = 3;
const BYTE SPACEPARITY = 4;
const BYTE ONESTOPBIT = 0;
const BYTE ONE5STOPBITS = 1;
const BYTE TWOSTOPBITS = 2;
const DWORD DTR_CONTROL_DISABLE = 0;
const DWORD DTR_CONTROL_ENABLE = 1;
const DWORD DTR_CONTROL_HANDSHAKE = 2;
const DWORD RTS_CONTROL_DISABLE = 0;
const DWORD RTS_CONTROL_ENABLE = 1;
const DWORD RTS_CONTROL_HANDSHAKE = 2;
const DWORD RTS_CONTROL_TOGGLE = 3;

// The device control block: the line settings of a port.
struct DCB {
  DWORD DCBlength;
  DWORD BaudRate;
  DWORD fBinary : 1;
  DWORD fParity : 1;
  DWORD fOutxCtsFlow : 1;
  DWORD fOutxDsrFlow : 1;
  DWORD fDtrControl : 2;
  DWORD fDsrSensitivity : 1;
  DWORD fTXContinueOnXoff : 1;
  DWORD fOutX : 1;
  DWORD fInX : 1;
  DWORD fErrorChar : 1;
  DWORD fNull : 1;
  DWORD fRtsControl : 2;
  DWORD fAbortOnError : 1;
  DWORD fDummy2 : 17;
  WORD wReserved;
  WORD XonLim;
  WORD XoffLim;
  BYTE ByteSize;
  BYTE Parity;
  BYTE StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  WORD wReserved1;
};
typedef DCB* LPDCB;

// Read and write time-outs of a port, in milliseconds. All 0 when a port is
// opened: a read then waits until its buffer is full.
struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
};
typedef COMMTIMEOUTS* LPCOMMTIMEOUTS;

// What a port holds: the bytes received and not read yet, and those of
// outstanding writes that the device has not taken yet. The flags of held
// transmission are never set here.
struct COMSTAT {
  DWORD fCtsHold : 1;
  DWORD fDsrHold : 1;
  DWORD fRlsdHold : 1;
  DWORD fXoffHold : 1;
  DWORD fXoffSent : 1;
  DWORD fEof : 1;
  DWORD fTxim : 1;
  DWORD fReserved : 25;
  DWORD cbInQue;
  DWORD cbOutQue;
};
typedef COMSTAT* LPCOMSTAT;

// The record of one overlapped operation. The I/O that uses it belongs to it
// until it completes; `Internal` and `InternalHigh` hold its status and count.
struct OVERLAPPED {
  uintptr_t Internal;
  uintptr_t InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

typedef void* LPSECURITY_ATTRIBUTES;
