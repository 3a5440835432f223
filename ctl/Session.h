// What every command of brennick-ctl does around its work: opening the line,
// telling the user what went wrong.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ctl/Arguments.h"
#include "line/ConsoleLine.h"

// One line on standard error, "brennick-ctl: ..."; returns `exitCode`.
int Complain(int exitCode, const std::string& message);

// The lines of ports.conf that cannot be used, each naming the file, the
// line and why, printable; none unless one of `ports` is a COM port, which
// the file may name.
std::vector<std::string> PortsConfProblemsFor(const std::vector<std::string>& ports);

// The open line, or nothing after saying why the port cannot be opened
// (nothing is said when a stop request ended the open).
std::unique_ptr<ConsoleLine> OpenLine(const Invocation& invocation);

// The port failed under a command: exit status 2, naming the port.
int PortFailed(const ConsoleLine& line);
// A read gave no value: exit status 3, or 2 when the port itself failed.
// After a stop request both say nothing and give the stop's status.
int NoAnswer(const ConsoleLine& line, const std::string& what);

// Writes `text` to standard output and flushes it. False, after saying why,
// when it cannot be written (a full disk, a reader that has gone): the
// command then fails with ExitOutput.
bool Print(const std::string& text);
