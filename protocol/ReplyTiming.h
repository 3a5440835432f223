// How long a register reply may take.
#pragma once

#include <chrono>

// After this long from its command, a reply that has not come is taken as
// lost: a line later than this can no longer be told from the answer to the
// next read.
const std::chrono::milliseconds LateReplyLimit(600);
