// Opening a port so that a stop request is obeyed while the open hangs: a
// server that takes the connection and never answers, or a host that does
// not answer, can hold an open for seconds.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/win32.h"

// Runs `open` on a thread of its own and waits for it, looking at the stop
// request all the while. The port it opened, or INVALID_HANDLE_VALUE with
// `error` saying why (and `cause`, when given, the cause alone), or with
// `error` empty when a stop request came first: the open is then abandoned,
// and a port that opens after all is closed at once.
HANDLE OpenUnlessStopped(
    const std::function<HANDLE(std::string* error, std::string* cause)>& open,
    std::string* error, std::string* cause = nullptr);
