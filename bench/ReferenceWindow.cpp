// The references for the real program: a window of the same size on the
// same class library and nothing else (start-up and memory); with `--label`,
// the same with one line of text, which sets up the fonts as any window
// with text must (start-up); with `--poll DEVICE`, the same with the program's two timers and its
// poll of the fader (processor time while polling); with `--receive DEVICE`, the same with a memo
// that shows the lines arriving on the line through the program's hand-offs between threads
// (processor time of the receive path).
#include <cstring>
#include <memory>
#include <string>

#include "bench/ReferencePoller.h"
#include "bench/ReferenceReceiver.h"
#include "platform/vcl/vcl.h"

namespace {

// What the command line asked for.
bool WithLabel = false;
std::string PollDevice;
std::string ReceiveDevice;

}  // namespace

class TReferenceForm : public TForm {
 public:
  explicit TReferenceForm(TComponent* Owner) : TForm(Owner) {
    Caption = "Brennick Bench Reference";
    Width = 549;
    Height = 406;
    if (WithLabel) {
      TLabel* label = new TLabel(this);
      label->Parent = this;
      label->SetBounds(8, 8, 200, 13);
      label->Caption = "Channel 1";
    }
    if (!PollDevice.empty()) new TReferencePoller(this, PollDevice);
    if (!ReceiveDevice.empty()) {
      // As the terminal view's memo: the whole client area, the newest
      // 100,000 lines.
      TMemo* memo = new TMemo(this);
      memo->Parent = this;
      memo->SetBounds(0, 8, 529, 305);
      memo->ReadOnly = true;
      memo->MaxLines = 100000;
      receiver_ = std::make_unique<TReferenceReceiver>(memo, ReceiveDevice);
    }
  }
  // The receiving thread ends before the memo it writes to goes.
  ~TReferenceForm() override { receiver_.reset(); }

 private:
  std::unique_ptr<TReferenceReceiver> receiver_;
};

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--label") == 0) WithLabel = true;
    if (i + 1 == argc) break;
    if (std::strcmp(argv[i], "--poll") == 0) PollDevice = argv[i + 1];
    if (std::strcmp(argv[i], "--receive") == 0) ReceiveDevice = argv[i + 1];
  }
  Application->Initialize();
  TReferenceForm* form = nullptr;
  Application->CreateForm<TReferenceForm>(&form);
  Application->Run();
  return 0;
}
