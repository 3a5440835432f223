// How many of the oldest lines a memo with a bound drops. It keeps at least
// the newest `maxLines`, and lets a hundredth more gather before it drops
// them all at once: each drop then costs about the same, and it comes only
// once in so many lines.
#pragma once

inline int OldestLinesToDrop(int lines, int maxLines) {
  if (maxLines <= 0) return 0;
  int step = maxLines / 100 > 0 ? maxLines / 100 : 1;
  // Compared as the lines beyond the bound: maxLines + step would overflow
  // for a bound near the largest int.
  int beyond = lines - maxLines;
  return beyond >= step ? beyond : 0;
}
