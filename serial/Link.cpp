#include "serial/Link.h"

#include "serial/AsyncRxThread.h"
#include "serial/AsyncTx.h"
#include "serial/LinkForm.h"
#include "serial/OpenPort.h"
#include "serial/ReportMessage.h"

HANDLE PortHandle = INVALID_HANDLE_VALUE;
int BaudRate = 38400;

int OpenLink(int index) {
  PortHandle = OpenPort(index, BaudRate);
  if (PortHandle == INVALID_HANDLE_VALUE) return 0;
  Form1->Tx = new AsyncTx(PortHandle);
  Form1->RxThread = new AsyncRxThread(PortHandle);
  return 1;
}

int ReopenLinkQuietly(int index) {
  HoldMessages(true);
  int opened = OpenLink(index);
  HoldMessages(false);
  return opened;
}

bool LinkDeviceGone() { return Form1->RxThread != nullptr && Form1->RxThread->DeviceGone(); }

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
}
