#include "console/CommandChannel.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "platform/WindowsCalls.h"
#include "protocol/Commands.h"
#include "protocol/ReplyTiming.h"
#include "serial/AsyncRxThread.h"
#include "serial/AsyncTx.h"
#include "serial/ReportMessage.h"
#include "window/MainWindow.h"

int ReplyTicks = 10;
char ReplyBuffer[1024];

namespace {

// How the line in ReplyBuffer ended: a piece cut at the slot's length is no
// reply, whatever it begins with.
LineEnd ReplyEnd = LineEnd::CarriageReturn;
ReadOutcome LastOutcome = ReadOutcome::Value;

bool Waiting = false;
// Set when a read got no reply, or only a piece cut from noise: its reply may
// still be on its way, and the next read must not take it for its own.
bool ReplyMayBeLate = false;

std::chrono::steady_clock::time_point LastReadSentAt;

// Lines that were already in the ring when a read starts answer something
// else (a late reply, or what arrived while the terminal was shown).
void DiscardWaitingLines() {
  static char discarded[AsyncRxThread::SlotSize];
  AsyncRxThread* rx = MainWindow()->RxThread;
  if (rx == nullptr) return;
  while (rx->LineReady()) rx->TakeLine(discarded);
}

// After a read without reply, gives its reply the time it may still take,
// so that the next read drops it instead of taking it for its own. The wait
// lasts its full time: any other line may come first (an unasked line, the
// answer to a line typed in the terminal), and the late reply after it.
void AwaitLateReply() {
  TForm1* form = MainWindow();
  if (form->Tx == nullptr) return;
  Waiting = true;
  while (std::chrono::steady_clock::now() < LastReadSentAt + LateReplyLimit && !WindowClosing()) {
    Application->ProcessMessages();
    DiscardWaitingLines();
    if (!WindowClosing()) Application->HandleMessage();
  }
  Waiting = false;
}

// The countdown counts whole ticks from the command on. Timer2 starts its
// count again here: after the window was held past a tick, that tick would
// come at the wait's first pump and the next one soon after, and a read
// would give up after a few milliseconds.
void ArmReplyCountdown(TForm1* form) {
  form->ReplyCountdown = ReplyTicks;
  if (!form->Timer2->Enabled) return;
  form->Timer2->Enabled = false;
  form->Timer2->Enabled = true;
}

}  // namespace

bool WindowClosing() { return Application->Terminated(); }

bool ReadWaiting() { return Waiting; }

ReadOutcome LastReadOutcome() { return LastOutcome; }

bool CommandsGoOut() { return MainWindow()->Tx != nullptr && !WindowClosing(); }

namespace {

// Every command goes out here. `ended` is told how it went, also when it
// cannot go out at all.
void Send(const char* command, AsyncTx::Ended ended, DWORD pauseBeforeMs) {
  TForm1* form = MainWindow();
  if (!CommandsGoOut()) {
    if (ended) ended(false);
    return;
  }
  ArmReplyCountdown(form);
  form->Tx->Write(command, std::move(ended), pauseBeforeMs);
}

}  // namespace

void SendCommand(const char* format, ...) {
  if (!CommandsGoOut()) return;
  char command[32];
  va_list args;
  va_start(args, format);
  vsnprintf(command, sizeof command, format, args);
  va_end(args);
  Send(command, nullptr, 0);
}

// The pause blocks the window, as the console needs it to; the writer keeps
// it too, from the end of the command before, in case that one was slow to
// go out.
void SendChange(const std::optional<ChangeNote>& note, const std::vector<CommandStep>& steps) {
  std::shared_ptr<SentChange> change;
  if (note && CommandsGoOut()) change = std::make_shared<SentChange>(*note, steps.size());
  for (const CommandStep& step : steps) {
    if (step.pauseBeforeMs > 0) Sleep(step.pauseBeforeMs);
    AsyncTx::Ended ended;
    if (change)
      ended = [change, text = step.text](bool whole) { change->CommandEnded(text, whole); };
    Send(step.text.c_str(), std::move(ended), static_cast<DWORD>(step.pauseBeforeMs));
  }
}

void WriteRegister(int address, int value) {
  SendCommand("%s", WriteRegisterCommand(address, value).c_str());
}

int ReadRegister(int address) {
  ReplyTicks = 2;
  if (WindowClosing()) return NoReply;
  if (ReplyMayBeLate) AwaitLateReply();
  // The reply is the first line that begins after the command goes out.
  if (MainWindow()->RxThread != nullptr) MainWindow()->RxThread->PurgeReceived();
  DiscardWaitingLines();
  LastReadSentAt = std::chrono::steady_clock::now();
  SendCommand("%s", ReadRegisterCommand(address).c_str());
  ReplyMayBeLate = !MainWindow()->WaitForReply();
  if (WindowClosing()) return NoReply;
  if (ReplyMayBeLate) {
    LastOutcome = ReadOutcome::NoReply;
    return NoReply;
  }
  const int value = ReplyValue(ReplyBuffer, ReplyEnd);
  LastOutcome = value == NoReply ? ReadOutcome::Unreadable : ReadOutcome::Value;
  // A piece cut from noise came in the reply's place: the reply itself may
  // still be on its way, behind the noise.
  if (ReplyEnd == LineEnd::Cut) ReplyMayBeLate = true;
  return value;
}

int TForm1::WaitForReply() {
  Waiting = true;
  while (ReplyCountdown > 0 && !WindowClosing()) {
    Application->ProcessMessages();
    AsyncRxThread* rx = RxThread;
    if (rx != nullptr && rx->LineReady()) {
      ReplyEnd = rx->TakeLine(ReplyBuffer);
      Waiting = false;
      return 1;
    }
    // Sleep until the next event: a received line, a tick, a click, a close.
    if (ReplyCountdown > 0 && !WindowClosing()) Application->HandleMessage();
  }
  Waiting = false;
  // Closing ends the wait; that is no time-out, and nobody is left to tell.
  if (WindowClosing()) return 0;
  Timer1->Interval = 2000;
  ReportMessage("RS-232 receive timed out!");
  return 0;
}

void TForm1::Timer2Timer(TObject*) {
  if (ReplyCountdown != 0) --ReplyCountdown;
}
