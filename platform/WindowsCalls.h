// The Windows calls that the serial link and the console line are written
// against: the real ones on Windows, the stand-ins of platform/win32_posix/ on
// POSIX. Everything above the platform includes this header, never one of
// the two underneath, so that the same code builds on both.
#pragma once

#ifdef _WIN32
// Only the kernel's calls are wanted, and no min/max macros that would
// break std::min and std::max.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// UNLEN, the longest user name: not in the lean <windows.h>.
#include <lmcons.h>
#else
#include "platform/win32_posix/Identity.h"
#include "platform/win32_posix/win32.h"
#endif
