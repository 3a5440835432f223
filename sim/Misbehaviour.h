#pragma once
// How the stand-in console misbehaves on purpose, so that the program can be
// shown faults of a real line: a console that does not answer, answers late
// or wrongly, talks unasked, floods the line, or drops off the line.

#include <cstddef>
#include <string>
#include <vector>

namespace sim {

// The shape of the line that answers a register read.
enum class ReplyStyle {
  kNormal,        // "%04X\r"
  kGarbage,       // four characters that are no hex digits: "GHIJ\r"
  kShort,         // only the first two digits: "12\r"
  kLowerCase,     // "%04x\r"
  kTrailingText,  // "%04X extra\r"
  kCrLf,          // "%04X\r\n"
  kBinary,        // "%04X", then NUL, 0x80 and 0xFF, then "\r"
};

// What a flood puts on the line.
enum class FloodKind {
  kNone,
  kLines,    // "F00D\r" again and again
  kBytes,    // "0123456789ABCDEF" again and again, never a carriage return
  kNoise,    // NUL and the bytes 0x80 to 0xFF in turn, never a carriage return
  kLetters,  // "A" again and again, never a carriage return: hex digits that say nothing
};

// Each register read answered at random from a sequence that `seed` starts,
// so that the same seed gives the same answers: with garbage, cut short, or
// `late_ms` late, each in its share out of 100; the rest as the other
// settings say.
struct ReplyMix {
  unsigned seed = 1;
  int garbage_percent = 0;
  int short_percent = 0;
  int late_percent = 0;
  int late_ms = 0;

  bool Active() const { return garbage_percent > 0 || short_percent > 0 || late_percent > 0; }
};

// How the reads were answered under a reply mix, since it was set.
struct MixedReplies {
  int as_set = 0;  // as the rest of the misbehaviour says
  int garbage = 0;
  int cut_short = 0;
  int late = 0;
};

struct Misbehaviour {
  bool silent = false;     // answer no register read at all
  int reply_delay_ms = 0;  // hold every answer back this long
  int answer_every = 1;    // answer only reads N, 2N, 3N, ... (counted from 1)
  ReplyStyle reply_style = ReplyStyle::kNormal;
  ReplyMix reply_mix;

  int unasked_every_ms = 0;           // 0: never send a line unasked
  int unasked_after_read_ms = 0;      // 0: never; else send it this long after each read
  std::string unasked_text = "0BAD";  // sent with a carriage return behind it

  FloodKind flood = FloodKind::kNone;
  int flood_bytes_per_second = 0;  // 0: as fast as the line takes them
  std::size_t flood_total_bytes = 1 << 20;

  // Commands with these mnemonics ("AB", "MC") are logged but not carried
  // out, as by a console that keeps its setting.
  std::vector<std::string> ignored_mnemonics;

  int vanish_after_commands = 0;  // 0: never; the Nth command is logged, not served
  int vanish_after_ms = 0;        // 0: never
  int return_after_ms = -1;       // after a vanish, come back this much later; <0: stay away
};

// Counters and timers of a misbehaviour start again whenever it is set.

}  // namespace sim
