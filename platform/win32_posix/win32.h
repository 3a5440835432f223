// The Windows serial calls that the link uses, provided on POSIX terminals.
//
// Names follow the Windows API so the link reads as the Windows program it
// stands for. Only what the link calls is here.
#pragma once

#include "platform/win32_types/Win32Types.h"

DWORD GetLastError();
void SetLastError(DWORD code);

// Opens "COM1".."COM4" through the port map (BRENNICK_COMn, then the ports
// found on the machine), or a device given by its absolute path or as a
// network port, "tcp:HOST:PORT" or "rfc2217:HOST:PORT". After a
// failure, ports::LastOpenFailureDetail() says why in a plain line.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL CloseHandle(HANDLE hObject);

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB);
BOOL SetCommState(HANDLE hFile, LPDCB lpDCB);
BOOL GetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts);
BOOL SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts);

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL bAlertable);

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                         LPDWORD lpNumberOfBytesTransferred, BOOL bWait);
BOOL CancelIoEx(HANDLE hFile, LPOVERLAPPED lpOverlapped);

// PurgeComm flags. Only the receive side is provided: PURGE_RXABORT ends
// every outstanding read with ERROR_OPERATION_ABORTED (its buffer keeps the
// bytes it took), PURGE_RXCLEAR drops what the device holds unread.
const DWORD PURGE_RXABORT = 0x0002;
const DWORD PURGE_RXCLEAR = 0x0008;
BOOL PurgeComm(HANDLE hFile, DWORD dwFlags);

// What the port holds (see COMSTAT), and the line errors seen since the
// last call, which are always none here. Fails once the far end has gone and
// nothing it sent is left to read.
BOOL ClearCommError(HANDLE hFile, LPDWORD lpErrors, LPCOMSTAT lpStat);

void Sleep(DWORD dwMilliseconds);
