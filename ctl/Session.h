// What every command of brennick-ctl does around its work: opening the line,
// telling the user what went wrong.
#pragma once

#include <memory>
#include <string>

#include "ctl/Arguments.h"
#include "ctl/ConsoleLine.h"

// One line on standard error, "brennick-ctl: ..."; returns `exitCode`.
int Complain(int exitCode, const std::string& message);

// The open line, or nothing after saying why the port cannot be opened.
std::unique_ptr<ConsoleLine> OpenLine(const Invocation& invocation);

// The port failed under a command: exit status 2, naming the port.
int PortFailed(const ConsoleLine& line);
// A read gave no value: exit status 3, or 2 when the port itself failed.
int NoAnswer(const ConsoleLine& line, const std::string& what);

// Writes `text` to standard output and flushes it; false when no one reads
// it any more.
bool Print(const std::string& text);
