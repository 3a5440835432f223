/*
 * Turns the words of the command line into an Invocation, or into a message saying why it is
 * refused. ParseArguments walks the words once, filling the Invocation and noting each option it
 * accepts. The operand count and the fit between options and command are checked only after the
 * walk, because an option may stand before the command it belongs to. IsPluginRun is a separate
 * scan of the same words and needs no successful parse. Nothing here opens a port or a file; paths
 * and times are passed on as text.
 */
#include "ctl/Arguments.h"

#include <optional>

#include "protocol/Printable.h"
#include "protocol/RegisterMap.h"

// The defaults and limits in this text are written by hand. The 500 ms, 16 consoles and 10 seconds
// repeat the initial values in Invocation, and 1 to 99 repeats the fader range, so a change to one
// has to be made in both places.
const char Usage[] =
    "usage: brennick-ctl [--port PORT] [--json] COMMAND [ARGS]\n"
    "\n"
    "Sets up the mixing console over its serial line, as the window does.\n"
    "\n"
    "  show                  print the ten settings and the in-hand register\n"
    "  set NAME=VALUE ...    send the settings that differ, then read back and check\n"
    "  backup FILE           write the settings to FILE (- for standard output)\n"
    "  restore FILE          check FILE, set every setting in it, read back and check\n"
    "  diff FILE             print the settings that differ from FILE; sends only reads\n"
    "  fader N [--watch]     read fader N (1 to 99); --watch: every 300 ms, until Ctrl-C\n"
    "  send TEXT [--wait MS] send TEXT and a carriage return, print the lines that\n"
    "                        come back within MS milliseconds (default 500)\n"
    "  monitor [--log FILE]  print every line received until Ctrl-C; --log: also\n"
    "                        append them to FILE\n"
    "  journal [--since TIME]\n"
    "                        print the change journal, one change a line; --since:\n"
    "                        from TIME on (2026-12-15, \"2026-12-15 10:00\", 2h, 7d);\n"
    "                        --port: only the changes of that port\n"
    "  check FACILITY        check every console of the facility file against its\n"
    "                        plan, in parallel; one row per console\n"
    "      [--jobs N]        at most N consoles open at once (default 16)\n"
    "      [--plugin [--timeout S]]  as a monitoring plugin: a status line, exit\n"
    "                        0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN; the whole run\n"
    "                        within S seconds (default 10)\n"
    "  backup --facility FACILITY DIR [--jobs N]\n"
    "                        write DIR/NAME.conf for every console of the facility\n"
    "\n"
    "  --port PORT   COM1 to COM4 (default COM1), a device path such as /dev/ttyUSB0,\n"
    "                or a network port: tcp:HOST:PORT (raw TCP) or rfc2217:HOST:PORT\n"
    "                (Telnet with serial port control)\n"
    "  --json        show, set, restore, diff, fader, journal and check print JSON\n"
    "  -h, --help    show this text\n"
    "  -V, --version show the version\n"
    "\n"
    "Settings: ch1, ch2 = mic | line; ch3, ch4, ch9, ch10 = analog | digital;\n"
    "phone1, phone2 = off | ch2 ... ch10; tally = pulsed | continuous;\n"
    "autocue = on | off; inhand = 0 to 65535.\n"
    "\n"
    "Facility file: NAME PORT [SETTINGS-FILE] per line, # comments; a relative\n"
    "SETTINGS-FILE is taken from the facility file's folder.\n"
    "\n"
    "Exit status: 0 done; 1 usage or bad setting or facility file (nothing sent),\n"
    "or output that cannot be written; 2 the port cannot be opened; 3 the console\n"
    "did not answer; 4 the read-back differs; 5 the console differs from the file\n"
    "(diff, check); 130 or 143 stopped by Ctrl-C or SIGTERM. check --plugin:\n"
    "0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN, also for --help and --version.\n";

// BRENNICK_VERSION has to be a macro that expands to a string literal: the three pieces are joined
// at compile time.
const char VersionLine[] = "brennick-ctl " BRENNICK_VERSION "\n";

namespace {

// Number() refuses text of more than nine digits, so a limit raised above 999999999 could never be
// reached.
const int LongestWaitMs = 600000;
const int MostJobs = 256;
const int LongestTimeoutSeconds = 3600;

// Takes plain decimal digits only: a sign, a space or a unit such as "5s" gives nothing. Both
// bounds are included, and leading zeros pass, so "007" is 7.
std::optional<int> Number(const std::string& text, int lowest, int highest) {
  // Nine digits make at most 999999999, which fits a 32-bit int, so the sum below cannot overflow
  // before the range is checked.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// The short forms the monitoring conventions ask of a plugin.
std::string LongForm(const std::string& option) {
  // Whole words are compared, so "-t5" stays as it is and is later refused as an unknown option.
  if (option == "-h") return "--help";
  if (option == "-V") return "--version";
  if (option == "-t") return "--timeout";
  return option;
}

// A lone "-" is an operand, which lets backup take it as its FILE. Anything longer that starts
// with a dash is an option, even "-5"; to send such text the user puts "--" before it.
bool IsOption(const std::string& argument) {
  return argument.size() > 1 && argument[0] == '-' && argument != "-";
}

// How many operands each command takes: at least, at most.
bool OperandCountFits(const Invocation& invocation, std::string* error) {
  const std::string& command = invocation.command;
  size_t count = invocation.operands.size();
  // A command named in neither test below keeps 0 and 0 and takes no operands: show, monitor and
  // journal. backup needs exactly one in both its forms, a file or, with --facility, the folder.
  size_t least = 0, most = 0;
  if (command == "set") least = 1, most = SIZE_MAX;
  if (command == "backup" || command == "restore" || command == "diff" || command == "fader" ||
      command == "send" || command == "check")
    least = most = 1;
  if (count >= least && count <= most) return true;
  *error = count < least ? command + ": missing argument" : command + ": too many arguments";
  return false;
}

// The command as the user gave it, with the option that changes what it is.
std::string CommandShown(const Invocation& invocation) {
  // check --plugin takes other options than plain check, so the message has to tell them apart:
  // "--json does not apply to check --plugin", while check alone does take --json.
  if (invocation.command == "check" && invocation.plugin) return "check --plugin";
  if (invocation.command == "backup" && !invocation.facilityPath.empty())
    return "backup --facility";
  return invocation.command;
}

// The options that belong to one command, and --json where it applies.
bool OptionsFit(const Invocation& invocation, const std::vector<std::string>& given,
                std::string* error) {
  // Needs the finished Invocation, since plugin and facilityPath decide what else fits. That makes
  // the order of options irrelevant: "check --timeout 5 --plugin" passes just as the reverse does.
  const std::string& command = invocation.command;
  // A command on a facility opens the ports its file names.
  const bool facility = command == "check" || !invocation.facilityPath.empty();
  // The first option that does not fit is the one reported. --timeout asks only for the plugin
  // flag, because --plugin with a command other than check fails on its own entry: "show --plugin
  // --timeout 5" is refused for --plugin.
  for (const std::string& option : given) {
    bool fits =
        (option == "--watch" && command == "fader") || (option == "--wait" && command == "send") ||
        (option == "--log" && command == "monitor") || (option == "--port" && !facility) ||
        (option == "--since" && command == "journal") ||
        (option == "--facility" && command == "backup") || (option == "--jobs" && facility) ||
        (option == "--plugin" && command == "check") ||
        (option == "--timeout" && invocation.plugin) ||
        (option == "--json" && (command == "show" || command == "set" || command == "restore" ||
                                command == "diff" || command == "fader" || command == "journal" ||
                                (command == "check" && !invocation.plugin)));
    // --plugin and --facility are themselves what lengthens the shown name, so a message about one
    // of them names the bare command.
    if (!fits) {
      *error =
          option + " does not apply to " +
          (option == "--plugin" || option == "--facility" ? command : CommandShown(invocation));
      return false;
    }
  }
  return true;
}

// The match is exact, case included. A new command needs its name here, its operand bounds in
// OperandCountFits and its options in OptionsFit.
bool IsCommand(const std::string& word) {
  for (const char* command :
       {"show", "set", "backup", "restore", "diff", "fader", "send", "monitor", "journal", "check"})
    if (word == command) return true;
  return false;
}

}  // namespace

bool IsPluginRun(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // Words after "--" are operands, as in ParseArguments: "send -- --plugin" sends text and is no
    // plugin run.
    if (argument == "--") return false;
    if (argument == "--plugin") return true;
  }
  return false;
}

// Expects a fresh Invocation: an empty command is how the walk knows that the command word is
// still to come, and operands are appended. Fields are written along the way, so after any result
// but Run they may be half filled and unchecked.
ArgumentsResult ParseArguments(const std::vector<std::string>& arguments, Invocation* invocation,
                               std::string* error) {
  // The long names of the options met, in order, for OptionsFit. The Invocation alone could not
  // tell "--jobs 16" from the default.
  std::vector<std::string> given;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    // After "--" a word is kept as typed, so an operand "-t" does not become "--timeout".
    const std::string argument = optionsEnded ? arguments[i] : LongForm(arguments[i]);
    if (optionsEnded || !IsOption(argument)) {
      // The first word that is no option is the command, even after "--"; later ones are its
      // operands.
      if (invocation->command.empty()) {
        if (!IsCommand(argument)) {
          *error = "unknown command '" + Printable(argument) + "'";
          return ArgumentsResult::Refused;
        }
        invocation->command = argument;
      } else {
        invocation->operands.push_back(argument);
      }
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Help and version end the walk at once, so only the words before them can cause a refusal:
    // "--help bogus" shows the help, "bogus --help" is an unknown command.
    if (argument == "--help") return ArgumentsResult::Help;
    if (argument == "--version") return ArgumentsResult::Version;
    if (argument == "--json" || argument == "--watch" || argument == "--plugin") {
      (argument == "--json"    ? invocation->json
       : argument == "--watch" ? invocation->watch
                               : invocation->plugin) = true;
      given.push_back(argument);
      continue;
    }
    // The options without a value are dealt with above; whatever passes this test takes one.
    if (argument != "--port" && argument != "--wait" && argument != "--log" &&
        argument != "--since" && argument != "--facility" && argument != "--jobs" &&
        argument != "--timeout") {
      *error = "unknown option '" + Printable(argument) + "'";
      return ArgumentsResult::Refused;
    }
    // An empty value is refused too. OptionsFit and CommandShown rely on that, reading an empty
    // facilityPath as --facility not given.
    if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
      *error = argument + " needs a value";
      return ArgumentsResult::Refused;
    }
    // The next word is the value whatever it looks like, and the increment keeps the loop from
    // reading it again: "--log -h" logs to a file named "-h". When an option is repeated, the last
    // value stands.
    const std::string& value = arguments[++i];
    given.push_back(argument);
    if (argument == "--port") {
      invocation->port = value;
      invocation->portGiven = true;
      continue;
    }
    if (argument == "--log" || argument == "--facility") {
      (argument == "--log" ? invocation->logPath : invocation->facilityPath) = value;
      continue;
    }
    if (argument == "--jobs" || argument == "--timeout") {
      const bool jobs = argument == "--jobs";
      std::optional<int> number = Number(value, 1, jobs ? MostJobs : LongestTimeoutSeconds);
      if (!number) {
        *error = jobs ? "--jobs takes a number of consoles, 1 to " + std::to_string(MostJobs)
                      : "--timeout takes seconds, 1 to " + std::to_string(LongestTimeoutSeconds);
        return ArgumentsResult::Refused;
      }
      (jobs ? invocation->jobs : invocation->timeoutSeconds) = *number;
      continue;
    }
    // Only stored here; the form of the time is not checked in this function.
    if (argument == "--since") {
      invocation->since = value;
      continue;
    }
    // Only --wait is left at this point. Unlike --jobs and --timeout it accepts 0.
    std::optional<int> wait = Number(value, 0, LongestWaitMs);
    if (!wait) {
      *error = "--wait takes milliseconds, 0 to " + std::to_string(LongestWaitMs);
      return ArgumentsResult::Refused;
    }
    invocation->waitMs = *wait;
  }
  if (invocation->command.empty()) {
    *error = "no command";
    return ArgumentsResult::Refused;
  }
  // The count comes first and stops the test when it fails, so its message is not overwritten by
  // one about options. Once it passes, operands[0] exists for each command that needs an operand,
  // which the fader branch below depends on.
  if (!OperandCountFits(*invocation, error) || !OptionsFit(*invocation, given, error))
    return ArgumentsResult::Refused;
  if (invocation->command == "fader") {
    std::optional<int> fader = Number(invocation->operands[0], 1, HighestFaderNumber);
    if (!fader) {
      *error = "fader: N is a fader number, 1 to " + std::to_string(HighestFaderNumber);
      return ArgumentsResult::Refused;
    }
    invocation->fader = *fader;
  }
  return ArgumentsResult::Run;
}
