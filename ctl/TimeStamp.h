// The time stamp in front of each line that brennick-ctl watches.
#pragma once

#include <chrono>
#include <string>

// Local time to the millisecond: "2026-12-15 09:30:01.250".
std::string TimeStamp(std::chrono::system_clock::time_point when);
