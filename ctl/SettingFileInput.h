// The setting file that restore and diff take: read and checked whole before
// anything is sent. Only a regular file of at most 1 MiB is read.
#pragma once

#include <string>
#include <vector>

#include "protocol/RefusalSummary.h"
#include "protocol/SettingValues.h"

// The settings that the file at `path` asks for. ExitDone, or ExitUsage once
// every refusal has been told, with "nothing was sent".
int ReadSettingFileAt(const std::string& path, SettingValues* wanted);

// Tells the refusals, the first few and a count, and that nothing was sent;
// ExitUsage.
int RefuseAll(const RefusalList& refusals);
