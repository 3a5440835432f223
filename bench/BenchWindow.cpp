#include "bench/BenchWindow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/CommandChannel.h"
#include "serial/AsyncRxThread.h"
#include "serial/Link.h"
#include "tests/support/TestPorts.h"

void StartApplication() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string pattern = (std::filesystem::temp_directory_path() / "brennick-bench-XXXXXX").string();
  // mkdtemp fills in the X's in place, so the same string then names the new folder.
  if (mkdtemp(pattern.data()) != nullptr) std::filesystem::current_path(pattern);
  Application->Initialize();
}

BenchWindow::BenchWindow(const std::string& device) {
  PointPorts(device);
  form_ = new TForm1(nullptr);
  Form1 = form_;
  form_->Show();
  connected_ = OpenLink(0) == 1;
  // FormCreate leaves RxThread null, so it is touched only after a successful open.
  if (connected_) form_->RxThread->SetQuiet(true);
}

BenchWindow::~BenchWindow() {
  CloseLink();
  delete form_;
  Form1 = nullptr;
}

bool SideBySide::Open(const char* bench) {
  if (!program_console.Start() || !reference_console.Start()) {
    std::fprintf(stderr, "%s: the stand-in console did not start\n", bench);
    return false;
  }
  // Both are declared after the consoles, so they are destroyed first, while the consoles still
  // exist.
  window_ = std::make_unique<BenchWindow>(program_console.SlavePath());
  reference_ = std::make_unique<test_peer::PtyPeer>(reference_console.SlavePath());
  if (!window_->Connected() || !reference_->IsOpen()) {
    std::fprintf(stderr, "%s: no link (%s)\n", bench, reference_->Error().c_str());
    return false;
  }
  return true;
}

Pairs TimeRegisterReads(test_peer::PtyPeer& reference, unsigned address, int expected, int pairs) {
  // Both sides warm up first: the first reads pay for pages and caches.
  for (int i = 0; i < 10; ++i) {
    ReadRegister(address);
    reference.ReadRegister(address);
  }
  Pairs reads;
  for (int i = 0; i < pairs; ++i) {
    int program_value = 0;
    int reference_value = 0;
    double program = MillisecondsOf([&] { program_value = ReadRegister(address); });
    double ref = MillisecondsOf([&] { reference_value = reference.ReadRegister(address); });
    // One wrong value drops both times, so the two sides stay matched pair by pair.
    if (program_value != expected || reference_value != expected) {
      ++reads.failures;
      continue;
    }
    reads.Add(program, ref);
  }
  return reads;
}

int TimeOutMessages(TForm1* form) {
  int count = 0;
  for (int i = 0; i < form->Memo1->Lines->Count; ++i)
    count += form->Memo1->Lines->Strings[i] == String("RS-232 receive timed out!");
  return count;
}

namespace {

// The registers RefreshSettings reads, in its order.
const unsigned SettingRegisters[] = {0x33B, 0x326, 0x348, 0x34A, 0x318, 0x33F, 0x330};

}  // namespace

Pairs TimeRefreshes(TForm1* form, test_peer::PtyPeer& reference, int pairs) {
  Pairs refreshes;
  // Time-out messages from earlier reads would otherwise count as failures below.
  form->Memo1->Clear();
  for (int i = 0; i < pairs; ++i) {
    const double program = MillisecondsOf([&] { form->RefreshSettings(); });
    // The &= below still evaluates its right side once this is false, so a failed read does not
    // cut the seven short.
    bool reference_ok = true;
    const double ref = MillisecondsOf([&] {
      for (unsigned address : SettingRegisters)
        reference_ok &= reference.ReadRegister(address) >= 0;
    });
    if (!reference_ok) {
      ++refreshes.failures;
      continue;
    }
    refreshes.Add(program, ref);
  }
  // A read of the program's that got no reply left its message in the memo.
  refreshes.failures += TimeOutMessages(form);
  return refreshes;
}
