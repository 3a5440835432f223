// What check and backup --facility do around their consoles: the facility
// file refused, and the end of a run with threads that may still be waiting.
#pragma once

#include <string>
#include <vector>

#include "ctl/ConsolePool.h"

// Tells every refusal and that no port was opened; ExitUsage.
int RefuseFacility(const std::vector<std::string>& refusals);

// Waits for the pool's threads to close their ports and end, and returns
// `exitStatus`. A thread still connecting to a server cannot be cut short:
// then the output is flushed and the process ends at once with that status,
// which closes the connection.
int EndRun(ConsolePool& pool, int exitStatus);
