// The commands of brennick-ctl. Each returns the program's exit status.
#pragma once

#include "ctl/Arguments.h"

// The commands' entry points, all taking the same Invocation. RunCheck and RunDiff read
// operands[0] without a test, relying on the operand count that ParseArguments has checked.
int RunShow(const Invocation& invocation);
int RunBackup(const Invocation& invocation);
int RunSet(const Invocation& invocation);
int RunRestore(const Invocation& invocation);
int RunDiff(const Invocation& invocation);
int RunFader(const Invocation& invocation);
int RunSend(const Invocation& invocation);
int RunMonitor(const Invocation& invocation);
int RunJournal(const Invocation& invocation);
int RunCheck(const Invocation& invocation);
int RunFacilityBackup(const Invocation& invocation);
