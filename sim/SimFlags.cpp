/*
 * Turns the program's arguments into a SimOptions. ParseSimFlags walks them once from left to
 * right, deals with the two flags that stand alone, and hands each other flag with the argument
 * after it to ApplyValueFlag, which checks the text and stores the result. Small parsers return an
 * empty optional for a bad value, so nothing out of range reaches the options. Fields of flags
 * that are not given keep what the caller's SimOptions held, and after an error the flags before
 * it stay applied.
 */
#include "sim/SimFlags.h"

#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "files/BoundedRead.h"

namespace sim {
namespace {

// The defaults named here are not set in this code: they are whatever a fresh SimOptions holds. A
// default changed there must be changed in this text too.
const char kUsage[] =
    "usage: brennick-console-sim [flags]\n"
    "Stands for the mixing console on a new pseudo-terminal; prints the slave's\n"
    "path as its first line, logs every command, runs until SIGINT or SIGTERM.\n"
    "\n"
    "  --link PATH                also make PATH a symbolic link to the slave\n"
    "  --log FILE                 write the command log to FILE (default: standard output)\n"
    "  --init FILE                set registers from address=value lines\n"
    "  --set ADDRESS=VALUE        set one register (0x hex or decimal; repeatable)\n"
    "  --faders LAW               still (default), sweep, walk or script\n"
    "  --sweep-period MS          one sweep up and down (default 10000)\n"
    "  --walk-step N              largest move of a random walk per read (default 512)\n"
    "  --seed N                   seed of the random walk (default 1)\n"
    "  --script V,V,...           values each fader gives, one per read (implies script)\n"
    "  --silent                   answer no register read\n"
    "  --delay MS                 answer every read this late\n"
    "  --answer-every N           answer only every Nth read\n"
    "  --reply STYLE              normal, garbage, short, lower, extra, crlf or binary\n"
    "  --unasked MS               send a line unasked this often\n"
    "  --unasked-after-read MS    send the unasked line this long after each read\n"
    "  --unasked-text TEXT        the unasked line, without its CR (default 0BAD)\n"
    "  --flood KIND               lines, bytes, noise or letters\n"
    "  --flood-rate BYTES         flood bytes per second (default 0: as fast as possible)\n"
    "  --flood-total BYTES        stop the flood after this many bytes (default 1048576)\n"
    "  --ignore MNEMONIC          log commands such as AB or MC but do not carry them out\n"
    "  --vanish-after-commands N  drop off the line when the Nth command arrives\n"
    "  --vanish-after-ms MS       drop off the line this long after the start\n"
    "  --return-after MS          after dropping off, come back this much later\n"
    "  --baud N                   send and take characters at the pace of N baud, 10 bits\n"
    "                             each (default: as fast as the pseudo-terminal goes)\n"
    "  --help                     show this text\n";

// Reads a whole decimal number within [lowest, highest], both ends included. Text left after the
// digits refuses it, so "10ms" and "0x10" give nothing. The empty text needs its own test, because
// strtoll would read it as 0 and stop at the end, as after a good number.
std::optional<long long> Number(const std::string& text, long long lowest, long long highest) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // A number too long for long long comes back as the type's largest or smallest value. The
  // callers' limits lie well inside those, so the range check refuses it without a look at errno.
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || value < lowest || value > highest) return std::nullopt;
  return value;
}

// Splits the list at its commas and borrows the register parser for each item, so hexadecimal and
// decimal mix: "0x348,840" gives 840 twice. One bad item refuses the whole list. The parser's
// message is dropped, since it would speak of a setting the user never typed.
std::optional<std::vector<std::uint16_t>> Script(const std::string& text) {
  std::vector<std::uint16_t> values;
  std::istringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    RegisterSetting parsed;
    std::string error;
    // Each value is read as the value of an address=value setting.
    if (!ParseRegisterSetting("0=" + item, &parsed, &error)) return std::nullopt;
    values.push_back(parsed.second);
  }
  // An empty text yields no item at all, so the loop above never runs; a script needs at least one
  // value.
  if (values.empty()) return std::nullopt;
  return values;
}

// Only a regular file of bounded size is read, never through a link: a
// FIFO or /dev/zero in its place can neither hold the start nor fill the
// memory.
bool ReadInitFile(const std::string& path, SimOptions* options, std::string* error) {
  const BoundedRead file = ReadBoundedFile(path);
  if (!file.Read()) {
    *error = "cannot read " + path + ": " + file.error;
    return false;
  }
  std::string why;
  if (!ParseRegisterSettings(file.text, &options->registers, &why)) {
    *error = path + ", " + why;
    return false;
  }
  return true;
}

// Looks a word up by its exact spelling, case included. Callers must name the enum, as in
// Choice<FloodKind>, because it cannot be deduced from a braced list.
template <typename Enum>
std::optional<Enum> Choice(const std::string& text, const std::map<std::string, Enum>& names) {
  const auto found = names.find(text);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

// Applies one flag that takes a value; false when the value is not good.
bool ApplyValueFlag(const std::string& flag, const std::string& value, SimOptions* options,
                    std::string* error) {
  Misbehaviour& misbehaviour = options->misbehaviour;
  FaderMotionOptions& faders = options->faders;
  // For values stored in an int: the upper limit is the largest int, so the casts below lose
  // nothing. The caller gives the lowest value that makes sense for its flag.
  const auto count = [&](long long lowest) {
    return Number(value, lowest, std::numeric_limits<int>::max());
  };
  if (flag == "--link") {
    options->link_path = value;
  } else if (flag == "--log") {
    options->log_path = value;
  } else if (flag == "--init") {
    return ReadInitFile(value, options, error);
  } else if (flag == "--set") {
    RegisterSetting setting;
    // The parser fills in the error itself, so the user sees its reason and not the general "bad
    // value" message.
    if (!ParseRegisterSetting(value, &setting, error)) return false;
    options->registers.push_back(setting);
  } else if (flag == "--faders") {
    const auto law = Choice<FaderLaw>(value, {{"still", FaderLaw::kStill},
                                              {"sweep", FaderLaw::kSweep},
                                              {"walk", FaderLaw::kRandomWalk},
                                              {"script", FaderLaw::kScript}});
    if (!law) return false;
    faders.law = *law;
  } else if (flag == "--sweep-period") {
    // One period covers the way up and the way down, so 2 is the least that gives each a whole
    // millisecond.
    const auto ms = count(2);
    if (!ms) return false;
    faders.sweep_period_ms = static_cast<int>(*ms);
  } else if (flag == "--walk-step") {
    // 65535 is the largest 16-bit value, the full range of a register.
    const auto step = Number(value, 0, 65535);
    if (!step) return false;
    faders.walk_step = static_cast<int>(*step);
  } else if (flag == "--seed") {
    const auto seed = Number(value, 0, 0xFFFFFFFFLL);
    if (!seed) return false;
    faders.seed = static_cast<std::uint32_t>(*seed);
  } else if (flag == "--script") {
    const auto script = Script(value);
    if (!script) return false;
    faders.script = *script;
    // A script chooses its own law, so --faders script is not needed with it. The later flag wins:
    // a --faders after this one replaces the law but keeps the values.
    faders.law = FaderLaw::kScript;
  } else if (flag == "--delay") {
    const auto ms = count(0);
    if (!ms) return false;
    misbehaviour.reply_delay_ms = static_cast<int>(*ms);
  } else if (flag == "--answer-every") {
    const auto every = count(1);
    if (!every) return false;
    misbehaviour.answer_every = static_cast<int>(*every);
  } else if (flag == "--reply") {
    const auto style = Choice<ReplyStyle>(value, {{"normal", ReplyStyle::kNormal},
                                                  {"garbage", ReplyStyle::kGarbage},
                                                  {"short", ReplyStyle::kShort},
                                                  {"lower", ReplyStyle::kLowerCase},
                                                  {"extra", ReplyStyle::kTrailingText},
                                                  {"crlf", ReplyStyle::kCrLf},
                                                  {"binary", ReplyStyle::kBinary}});
    if (!style) return false;
    misbehaviour.reply_style = *style;
  } else if (flag == "--unasked") {
    const auto ms = count(1);
    if (!ms) return false;
    misbehaviour.unasked_every_ms = static_cast<int>(*ms);
  } else if (flag == "--unasked-after-read") {
    const auto ms = count(1);
    if (!ms) return false;
    misbehaviour.unasked_after_read_ms = static_cast<int>(*ms);
  } else if (flag == "--unasked-text") {
    misbehaviour.unasked_text = value;
  } else if (flag == "--flood") {
    const auto kind = Choice<FloodKind>(value, {{"lines", FloodKind::kLines},
                                                {"bytes", FloodKind::kBytes},
                                                {"noise", FloodKind::kNoise},
                                                {"letters", FloodKind::kLetters}});
    if (!kind) return false;
    misbehaviour.flood = *kind;
  } else if (flag == "--flood-rate") {
    const auto rate = count(0);
    if (!rate) return false;
    misbehaviour.flood_bytes_per_second = static_cast<int>(*rate);
  } else if (flag == "--flood-total") {
    // The limit, 2 to the 40th or 1099511627776 bytes, is beyond a 32-bit int, so this calls
    // Number directly and stores a size_t.
    const auto total = Number(value, 0, 1LL << 40);
    if (!total) return false;
    misbehaviour.flood_total_bytes = static_cast<std::size_t>(*total);
  } else if (flag == "--ignore") {
    // Only the length is checked, not whether such a command exists. Repeated flags add up, one
    // mnemonic each.
    if (value.size() != 2) return false;
    misbehaviour.ignored_mnemonics.push_back(value);
  } else if (flag == "--vanish-after-commands") {
    const auto commands = count(1);
    if (!commands) return false;
    misbehaviour.vanish_after_commands = static_cast<int>(*commands);
  } else if (flag == "--vanish-after-ms") {
    const auto ms = count(1);
    if (!ms) return false;
    misbehaviour.vanish_after_ms = static_cast<int>(*ms);
  } else if (flag == "--baud") {
    const auto baud = count(1);
    if (!baud) return false;
    options->baud = static_cast<int>(*baud);
  } else if (flag == "--return-after") {
    const auto ms = count(0);
    if (!ms) return false;
    misbehaviour.return_after_ms = static_cast<int>(*ms);
  } else {
    *error = "unknown flag " + flag;
    return false;
  }
  return true;
}

// True for unknown names as well: those go on to ApplyValueFlag, whose last branch refuses them.
bool TakesValue(const std::string& flag) { return flag != "--silent" && flag != "--help"; }

}  // namespace

const char* SimUsage() { return kUsage; }

FlagsResult ParseSimFlags(int argc, const char* const* argv, SimOptions* options,
                          std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Ends the parse at once, so later arguments are not looked at; an error in an earlier one is
    // reported first.
    if (flag == "--help") return FlagsResult::kHelp;
    if (flag == "--silent") {
      options->misbehaviour.silent = true;
      continue;
    }
    if (flag.rfind("--", 0) != 0 || !TakesValue(flag)) {
      *error = "unknown argument " + flag;
      return FlagsResult::kError;
    }
    if (i + 1 >= argc) {
      *error = flag + " needs a value";
      return FlagsResult::kError;
    }
    // Takes the next argument as it stands, even if it begins with "--", and moves the index past
    // it so that it is not read as a flag.
    const std::string value = argv[++i];
    std::string why;
    // An empty reason after a failure means that the value itself was bad; the general message is
    // then built from the flag and its value.
    if (!ApplyValueFlag(flag, value, options, &why)) {
      *error = why.empty() ? "bad value for " + flag + ": " + value : why;
      return FlagsResult::kError;
    }
  }
  // Decided after the loop, when the last --log has been seen: without a path the log goes to
  // standard output.
  options->log_to_stdout = options->log_path.empty();
  options->print_slave_path = true;
  return FlagsResult::kRun;
}

}  // namespace sim
