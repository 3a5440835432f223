// The command channel: every command to the console goes through here, and
// register reads wait here for their reply.
#pragma once

#include "protocol/HexToInt.h"
#include "protocol/ReplyValue.h"

extern int ReplyTicks;
extern char ReplyBuffer[1024];

void SendCommand(const char* format, ...) __attribute__((format(printf, 1, 2)));
// True when what SendCommand is given goes out: a link is open and the
// window is not closing.
bool CommandsGoOut();
void WriteRegister(int address, int value);
// The register's value, 0 to 65535, or NoReply.
int ReadRegister(int address);

// True once the window is closing: from then on nothing is sent, and a read
// ends at once with no value, so the window closes without delay.
bool WindowClosing();

// False when the last register read got no reply in time.
bool LastReadAnswered();

// True while a register read waits for its reply. Whatever would start
// another read or close the link must hold off until it is false.
bool ReadWaiting();
