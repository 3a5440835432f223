// What the serial link needs of the main window: the terminal memo that its
// messages and received lines go to, and the two fields that hold the open
// link's writer and receive thread (null while no link is open).
#pragma once

#include "platform/vcl/vcl.h"

class AsyncTx;
class AsyncRxThread;

class TLinkForm : public TForm {
 public:
  explicit TLinkForm(TComponent* Owner) : TForm(Owner) {}

  TMemo* Memo1 = nullptr;
  AsyncRxThread* RxThread = nullptr;
  AsyncTx* Tx = nullptr;
};

// The one main window. Set when the application creates it.
extern TLinkForm* Form1;
