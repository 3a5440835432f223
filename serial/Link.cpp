#include "serial/Link.h"

#include "line/LineSetup.h"
#include "ports/PortMap.h"
#include "serial/AsyncRxThread.h"
#include "serial/AsyncTx.h"
#include "serial/LinkForm.h"
#include "serial/OpenPort.h"
#include "serial/PortOpener.h"

HANDLE PortHandle = INVALID_HANDLE_VALUE;
std::string LinkDevice;
int BaudRate = ConsoleBaudRate;

namespace {

// The background open of a lost port that is being tried again, and the
// index of that port.
PortOpener QuietOpener;
int QuietIndex = 0;
// How long a try waits for its open before the window gets on with its
// work: long enough for a device that is there, or a server that refuses at
// once, to answer in the same tick.
const std::chrono::milliseconds QuietOpenWait(50);

int StartLink(HANDLE port, const std::string& device) {
  PortHandle = port;
  if (PortHandle == INVALID_HANDLE_VALUE) return 0;
  LinkDevice = device;
  Form1->Tx = new AsyncTx(PortHandle);
  Form1->RxThread = new AsyncRxThread(PortHandle);
  return 1;
}

}  // namespace

int OpenLink(int index) {
  std::string device;
  const HANDLE port = OpenPort(index, BaudRate, &device);
  return StartLink(port, device);
}

// The port opens and its line is set up on a thread of its own; a try that
// has not ended within QuietOpenWait is looked at again by the next call,
// which takes it if it has ended meanwhile and waits for nothing.
int ReopenLinkQuietly(int index) {
  const bool fresh = !QuietOpener.UnderWay();
  if (fresh) QuietIndex = index;
  QuietOpener.Start(index, BaudRate);
  PortSetup setup;
  const std::chrono::milliseconds wait = fresh ? QuietOpenWait : std::chrono::milliseconds(0);
  if (!QuietOpener.Take(&setup, wait)) return 0;
  return StartLink(setup.port, setup.device);
}

bool ReopenUnderWay() { return QuietOpener.UnderWay(); }

std::string DeviceBeingOpened() {
  int index = PortBeingOpened();
  if (index < 0 && QuietOpener.UnderWay()) index = QuietIndex;
  return index < 0 ? std::string() : ports::DeviceOfPort(index + 1).device;
}

void StopReopening() { QuietOpener.Abandon(); }

bool LinkDeviceGone() {
  if (Form1->RxThread != nullptr && Form1->RxThread->DeviceGone()) return true;
  return Form1->Tx != nullptr && Form1->Tx->Stalled();
}

namespace {

// The thread must have ended before the port closes, so that it never reads
// from a port handle that another link may own. While it is waited for, its
// echo requests are still served, so it cannot be stuck in one.
void EndReceiveThread(AsyncRxThread* thread) {
  thread->StopThread();
  CancelIoEx(PortHandle, nullptr);
  thread->WaitFor();
  delete thread;
}

}  // namespace

void CloseLink() {
  if (PortHandle == INVALID_HANDLE_VALUE) return;
  if (Form1->Tx != nullptr) {
    delete Form1->Tx;
    Form1->Tx = nullptr;
  }
  if (Form1->RxThread != nullptr) {
    AsyncRxThread* thread = Form1->RxThread;
    Form1->RxThread = nullptr;
    EndReceiveThread(thread);
  }
  CloseHandle(PortHandle);
  PortHandle = INVALID_HANDLE_VALUE;
  LinkDevice.clear();
}
