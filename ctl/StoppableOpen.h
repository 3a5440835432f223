// Opening the console line so that a stop request is obeyed while the open
// hangs: a server that takes the connection and never answers, or a host
// that does not answer, can hold an open for seconds.
#pragma once

#include <memory>
#include <string>

#include "line/ConsoleLine.h"

// Opens `port` and waits for it, looking at the stop request all the while: a
// network port on a thread of its own, a terminal device (which opens at
// once) on the caller's. The line, whose waits heed the stop request, or
// nothing with `error` saying why (and `cause`, when given, the cause alone),
// or with `error` empty when a stop request came first: the open is then
// abandoned, and a line that opens after all is closed at once.
std::unique_ptr<ConsoleLine> OpenLineUnlessStopped(const std::string& port, std::string* error,
                                                   std::string* cause = nullptr);
