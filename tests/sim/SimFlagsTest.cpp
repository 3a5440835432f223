/*
 * Runs argument lists through ParseSimFlags and checks the options, the result code and the error
 * text that come back. Parse puts a program name in front, so each test lists just the flags. The
 * cases for --init work on real files, links and a FIFO under /tmp, which the tests remove at the
 * end.
 */
#include "sim/SimFlags.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace sim {
namespace {

// Takes the list by value because it inserts the program name at the front, as a real argv has it;
// the count passed on includes that name.
FlagsResult Parse(std::vector<const char*> args, SimOptions* options, std::string* error) {
  args.insert(args.begin(), "brennick-console-sim");
  return ParseSimFlags(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(SimFlags, WithoutFlagsTheLogGoesToStandardOutputAfterThePath) {
  SimOptions options;
  std::string error;
  ASSERT_EQ(Parse({}, &options, &error), FlagsResult::kRun);
  EXPECT_EQ(options.baud, 0);  // no pacing
  EXPECT_TRUE(options.log_to_stdout);
  EXPECT_TRUE(options.print_slave_path);
  EXPECT_TRUE(options.link_path.empty());
  EXPECT_EQ(options.faders.law, FaderLaw::kStill);
  EXPECT_FALSE(options.misbehaviour.silent);
}

TEST(SimFlags, EachFlagSetsItsOption) {
  struct Case {
    std::vector<const char*> args;
    // Each case brings its own check of the parsed options, so one table can cover fields of
    // different types; `what` names the case when it fails.
    std::function<bool(const SimOptions&)> holds;
    const char* what;
  };
  const Case cases[] = {
      {{"--link", "/tmp/COM1"}, [](auto& o) { return o.link_path == "/tmp/COM1"; }, "link"},
      {{"--log", "/tmp/x.log"},
       [](auto& o) { return o.log_path == "/tmp/x.log" && !o.log_to_stdout; },
       "log"},
      {{"--set", "0x348=255", "--set", "1=2"},
       [](auto& o) {
         // A repeated --set adds to the list in the order given, and does not replace the earlier
         // setting.
         return o.registers == std::vector<RegisterSetting>{{0x348, 255}, {1, 2}};
       },
       "set"},
      {{"--faders", "sweep", "--sweep-period", "4000"},
       [](auto& o) { return o.faders.law == FaderLaw::kSweep && o.faders.sweep_period_ms == 4000; },
       "sweep"},
      {{"--faders", "walk", "--walk-step", "100", "--seed", "9"},
       [](auto& o) {
         // The seed is compared as an unsigned number, hence 9u.
         return o.faders.law == FaderLaw::kRandomWalk && o.faders.walk_step == 100 &&
                o.faders.seed == 9u;
       },
       "walk"},
      {{"--script", "1,0x10,65535"},
       [](auto& o) {
         // Script values may mix decimal and hex: "1,0x10,65535" gives 1, 16 and 65535, the last
         // being the largest 16-bit value.
         return o.faders.law == FaderLaw::kScript &&
                o.faders.script == std::vector<std::uint16_t>{1, 16, 65535};
       },
       "script"},
      {{"--silent"}, [](auto& o) { return o.misbehaviour.silent; }, "silent"},
      {{"--delay", "250"}, [](auto& o) { return o.misbehaviour.reply_delay_ms == 250; }, "delay"},
      {{"--answer-every", "3"}, [](auto& o) { return o.misbehaviour.answer_every == 3; }, "every"},
      {{"--reply", "lower"},
       [](auto& o) { return o.misbehaviour.reply_style == ReplyStyle::kLowerCase; },
       "lower"},
      {{"--reply", "binary"},
       [](auto& o) { return o.misbehaviour.reply_style == ReplyStyle::kBinary; },
       "binary"},
      {{"--unasked", "100", "--unasked-text", "HELLO"},
       [](auto& o) {
         return o.misbehaviour.unasked_every_ms == 100 && o.misbehaviour.unasked_text == "HELLO";
       },
       "unasked"},
      {{"--unasked-after-read", "250"},
       [](auto& o) { return o.misbehaviour.unasked_after_read_ms == 250; },
       "unaskedAfterRead"},
      {{"--flood", "noise", "--flood-rate", "1000", "--flood-total", "5000"},
       [](auto& o) {
         return o.misbehaviour.flood == FloodKind::kNoise &&
                o.misbehaviour.flood_bytes_per_second == 1000 &&
                o.misbehaviour.flood_total_bytes == 5000u;
       },
       "flood"},
      {{"--flood", "letters"},
       [](auto& o) { return o.misbehaviour.flood == FloodKind::kLetters; },
       "flood of letters"},
      {{"--vanish-after-commands", "7", "--return-after", "0"},
       [](auto& o) {
         // Zero is a valid delay before the return, whereas --answer-every and --baud refuse it in
         // the test of bad flags.
         return o.misbehaviour.vanish_after_commands == 7 && o.misbehaviour.return_after_ms == 0;
       },
       "vanish after commands"},
      {{"--ignore", "AB", "--ignore", "WM"},
       [](auto& o) {
         return o.misbehaviour.ignored_mnemonics == std::vector<std::string>{"AB", "WM"};
       },
       "ignore"},
      {{"--vanish-after-ms", "1500"},
       [](auto& o) { return o.misbehaviour.vanish_after_ms == 1500; },
       "vanish after ms"},
      {{"--baud", "38400"}, [](auto& o) { return o.baud == 38400; }, "baud"},
  };
  for (const auto& c : cases) {
    // Fresh options for each case keep one case's flags from satisfying the check of another.
    SimOptions options;
    std::string error;
    // A refused case ends the test here, since its options would mean nothing to the check that
    // follows.
    ASSERT_EQ(Parse(c.args, &options, &error), FlagsResult::kRun) << c.what << ": " << error;
    EXPECT_TRUE(c.holds(options)) << c.what;
  }
}

TEST(SimFlags, RefusesBadFlagsAndValues) {
  // The list covers an unknown flag, a stray word, a missing value, values out of range, unknown
  // names and a file that does not exist.
  const std::vector<std::vector<const char*>> bad = {
      {"--bogus", "1"},
      {"stray"},
      {"--link"},
      {"--delay", "-5"},
      {"--delay", "soon"},
      {"--answer-every", "0"},
      {"--reply", "loud"},
      {"--faders", "dance"},
      {"--flood", "water"},
      {"--set", "0x348"},
      {"--script", "1,,2"},
      {"--ignore", "ABC"},
      {"--init", "/nonexistent/init.txt"},
      {"--baud", "0"},
      {"--baud", "fast"},
  };
  for (const auto& args : bad) {
    SimOptions options;
    std::string error;
    EXPECT_EQ(Parse(args, &options, &error), FlagsResult::kError) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
  SimOptions options;
  std::string error;
  // Help has a result of its own, so a caller can tell it from both a run and an error.
  EXPECT_EQ(Parse({"--help"}, &options, &error), FlagsResult::kHelp);
}

// The stand-in is installed for everyone: an --init file is read as any file
// from outside is, so that a FIFO cannot hold its start, /dev/zero cannot
// fill its memory, and a link is not followed.
TEST(SimFlags, AnInitFileMustBeASmallRegularFile) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/sim-init-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string fifo = std::string(folder) + "/init.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string good = std::string(folder) + "/init.txt";
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // anything parses it.
  std::ofstream(good) << "0x348=255\n";
  const std::string link = std::string(folder) + "/link.txt";
  // The link leads to a file with a valid setting, so a refusal can only be due to the link
  // itself.
  ASSERT_EQ(symlink(good.c_str(), link.c_str()), 0);
  const std::string large = std::string(folder) + "/large.txt";
  // This is one byte over 1 MiB, and a line that starts with '#' is a comment, which leaves the
  // size as the only ground for refusal.
  std::ofstream(large) << std::string((1 << 20) + 1, '#');
  const std::pair<std::string, std::string> refused[] = {
      {"/dev/zero", "not a regular file"},
      {fifo, "not a regular file"},
      {link, "it is a symbolic link, which is not followed"},
      {large, "larger than 1 MiB"},
  };
  for (const auto& [path, why] : refused) {
    SimOptions options;
    std::string error;
    // EXPECT rather than ASSERT lets the loop go on to the other paths and reach the removal of
    // the folder.
    EXPECT_EQ(Parse({"--init", path.c_str()}, &options, &error), FlagsResult::kError) << path;
    EXPECT_EQ(error, "cannot read " + path + ": " + why);
  }
  std::filesystem::remove_all(folder);
}

TEST(SimFlags, AnInitFileSetsItsRegisters) {
  char path[] = "/tmp/sim-init-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text = "# start with both phones off\n0x348=255\n0x34A = 0xFF\n";
  // The whole text must be written and the descriptor closed before the parser opens the file by
  // its name.
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);

  SimOptions options;
  std::string error;
  EXPECT_EQ(Parse({"--init", path}, &options, &error), FlagsResult::kRun) << error;
  // The comment line leaves no entry, and the spaces around the second equals sign make no
  // difference.
  EXPECT_EQ(options.registers, (std::vector<RegisterSetting>{{0x348, 255}, {0x34A, 255}}));
  unlink(path);
}

}  // namespace
}  // namespace sim
