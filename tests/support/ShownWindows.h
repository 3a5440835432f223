// The windows a program shows on an X display, as its server tells them:
// found by process and caption, and awaited through one X connection that
// hears of every window mapped, so a wait sees a window the moment it is
// shown.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

// The id of the shown (mapped) top-level window of process `pid` whose
// caption begins with `title`; empty when there is none yet.
std::string ShownWindow(const std::string& display, pid_t pid, const std::string& title);
// The top-level windows of process `pid`, named and told mapped or not: why
// a wait found none.
std::string WindowsOf(const std::string& display, pid_t pid);
// Waits until that window is shown; the time from `since` until it was
// seen, or a negative time when the limit passed first.
std::chrono::duration<double, std::milli> WaitUntilShown(
    const std::string& display, pid_t pid, const std::string& title,
    std::chrono::steady_clock::time_point since, std::chrono::milliseconds limit);
