// com-register-read PORT ADDRESS: reads one register of the console on a COM
// port with the Windows serial calls, opened and set up as the program opens
// its console (overlapped, 38400 baud, 8N1, DTR and RTS off), and prints the
// reply line without its carriage return.
//
// Exit status: 0 a reply came, 1 usage, 2 the port did not open or take its
// settings, 3 no whole line came within two seconds.
//
// A read waits for the line's first byte and ends once the line has been quiet
// for 5 ms; the deadline is kept here and a read still pending then is
// cancelled with CancelIoEx, which ends a pending read wherever it runs.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD ReplyLimitMs = 2000;
constexpr DWORD QuietLineMs = 5;

bool Failed(const char* call) {
  std::fprintf(stderr, "com-register-read: %s failed: error %lu\n", call, GetLastError());
  return false;
}

bool SetLine(HANDLE port) {
  DCB dcb;
  std::memset(&dcb, 0, sizeof dcb);
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(port, &dcb)) return Failed("GetCommState");
  dcb.BaudRate = 38400;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  if (!SetCommState(port, &dcb)) return Failed("SetCommState");
  COMMTIMEOUTS timeouts = {QuietLineMs, 0, 0, 0, ReplyLimitMs};
  if (!SetCommTimeouts(port, &timeouts)) return Failed("SetCommTimeouts");
  return true;
}

// Ends an overlapped call that returned `started`: waits at most `waitMs`
// for it, cancels it past that, and gives its byte count. False when it
// failed or was cancelled.
bool Finish(HANDLE port, OVERLAPPED* overlapped, BOOL started, DWORD waitMs, DWORD* count) {
  if (!started && GetLastError() != ERROR_IO_PENDING) return false;
  if (WaitForSingleObject(overlapped->hEvent, waitMs) != WAIT_OBJECT_0)
    CancelIoEx(port, overlapped);
  return GetOverlappedResult(port, overlapped, count, TRUE) != FALSE;
}

class Event {
 public:
  Event() : handle_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() { CloseHandle(handle_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
};

bool Send(HANDLE port, const std::string& text) {
  Event done;
  OVERLAPPED overlapped;
  std::memset(&overlapped, 0, sizeof overlapped);
  overlapped.hEvent = done.handle();
  DWORD written = 0;
  const DWORD length = static_cast<DWORD>(text.size());
  const BOOL started = WriteFile(port, text.data(), length, &written, &overlapped);
  return Finish(port, &overlapped, started, ReplyLimitMs, &written) && written == length;
}

// Reads until a carriage return or the deadline; the line without its CR.
bool ReadLine(HANDLE port, std::string* line) {
  const ULONGLONG deadline = GetTickCount64() + ReplyLimitMs;
  std::string received;
  while (received.find('\r') == std::string::npos) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    Event done;
    OVERLAPPED overlapped;
    std::memset(&overlapped, 0, sizeof overlapped);
    overlapped.hEvent = done.handle();
    char buffer[64];
    DWORD count = 0;
    const BOOL started = ReadFile(port, buffer, sizeof buffer, &count, &overlapped);
    if (!Finish(port, &overlapped, started, static_cast<DWORD>(deadline - now), &count))
      return false;
    received.append(buffer, count);
  }
  *line = received.substr(0, received.find('\r'));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: com-register-read PORT ADDRESS (COM1 0000)\n");
    return 1;
  }
  const std::string device = std::string("\\\\.\\") + argv[1];
  HANDLE port = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    Failed("CreateFileA");
    return 2;
  }
  if (!SetLine(port)) {
    CloseHandle(port);
    return 2;
  }
  std::string line;
  const bool answered = Send(port, std::string("RM ") + argv[2] + "!") && ReadLine(port, &line);
  CloseHandle(port);
  if (!answered) {
    std::fprintf(stderr, "com-register-read: no reply from %s\n", argv[1]);
    return 3;
  }
  std::printf("%s\n", line.c_str());
  return 0;
}
