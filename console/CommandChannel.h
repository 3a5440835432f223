// The command channel: every command to the console goes through here, and
// register reads wait here for their reply.
#pragma once

#include <optional>
#include <vector>

#include "console/ChangeJournal.h"
#include "protocol/HexToInt.h"
#include "protocol/ReplyValue.h"
#include "protocol/Settings.h"

extern int ReplyTicks;
extern char ReplyBuffer[1024];

void SendCommand(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sends the commands of one change in order, each after its pause, as
// SendCommand sends them. With a note, the change is journalled once its
// commands have gone out (see SentChange); without one (a value the console
// already has, repeated) it is no change.
void SendChange(const std::optional<ChangeNote>& note, const std::vector<CommandStep>& steps);
// True when what SendCommand is given goes out: a link is open and the
// window is not closing.
bool CommandsGoOut();
void WriteRegister(int address, int value);
// The register's value, 0 to 65535, or NoReply.
int ReadRegister(int address);

// True once the window is closing: from then on nothing is sent, and a read
// ends at once with no value, so the window closes without delay.
bool WindowClosing();

// How the last register read ended.
enum class ReadOutcome {
  Value,       // its reply carried a value
  Unreadable,  // a reply came, but with no value: line noise, or another speed
  NoReply,     // no reply came in time
};
ReadOutcome LastReadOutcome();

// True while a register read waits for its reply. Whatever would start
// another read or close the link must hold off until it is false.
bool ReadWaiting();
