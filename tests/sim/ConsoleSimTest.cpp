// The stand-in console served on a real pseudo-terminal.

#include "sim/ConsoleSim.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "tests/sim/SimOnLine.h"

namespace simtest {
namespace {

using sim::SimOptions;

// The values are the model's starting ones in hexadecimal, padded to four digits: 1660 comes back
// as 067C. A register that nothing has set, such as 0x4000, is still answered, with zeros.
TEST_F(SimOnLine, AReadIsAnsweredWithFourUpperCaseDigitsAndACarriageReturn) {
  StartSim();
  EXPECT_EQ(peer_->Read(0x330), "067C\r");
  EXPECT_EQ(peer_->Read(0x38C), "1770\r");  // fader 1 at 6000
  EXPECT_EQ(peer_->Read(0x33B), "0001\r");
  EXPECT_EQ(peer_->Read(0x326), "0104\r");
  EXPECT_EQ(peer_->Read(0x318), "2000\r");
  EXPECT_EQ(peer_->Read(0x4000), "0000\r");
}

TEST_F(SimOnLine, AfterACommandALaterReadShowsTheNewSetting) {
  StartSim();
  struct Case {
    const char* command;
    unsigned address;
    const char* reply;
  };
  // The rows share one console and build on each other, so their order matters. Register 0x33B
  // starts at 1, becomes 3 with "MC 2+!" and 2 with "MC 1-!". Register 0x326 goes from 0104 to
  // 0304, then 010C, then 000C.
  const Case cases[] = {
      {"WM 0330 17AC!", 0x330, "17AC\r"}, {"MC 2+!", 0x33B, "0003\r"},
      {"MC 1-!", 0x33B, "0002\r"},        {"AB 10B!", 0x326, "0304\r"},
      {"AB 04B!", 0x326, "010C\r"},  // channel 10 loses the digital input to channel 4
      {"AB 03B!", 0x326, "000C\r"},  // and channel 9 to channel 3
      {"M1 10P!", 0x348, "0009\r"},       {"WM 034A 0004!", 0x34A, "0004\r"},
      {"M2 03P!", 0x34A, "0002\r"},       {"TC -!", 0x318, "0000\r"},
      {"AQ +!", 0x33F, "0000\r"},         {"AQ -!", 0x33F, "0004\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // A setting command gets no reply. The read that follows travels behind it on the same line,
    // so its answer shows the state after the command and no wait is needed.
    ASSERT_TRUE(peer_->Write(c.command));
    EXPECT_EQ(peer_->Read(c.address), c.reply);
  }
}

TEST_F(SimOnLine, TrimsSavesAndSetRegistersShowInTheSnapshot) {
  SimOptions options;
  // Registers given in the options take the place of the starting values before the first read;
  // SetRegister below does the same while the console runs.
  options.registers = {{0x348, 255}};
  StartSim(options);
  EXPECT_EQ(peer_->Read(0x348), "00FF\r");
  sim_->SetRegister(0x34A, 0x1234);
  EXPECT_EQ(peer_->Read(0x34A), "1234\r");

  ASSERT_TRUE(peer_->Write("TR 012514!TR 032000!SV!"));
  // Trims and saves are not answered, so the log is what tells that they have arrived.
  // WaitForCommand hands out entries in order from the first, which is why the two earlier reads
  // have to be taken before the trims.
  for (const char* expected : {"RM 0348!", "RM 034A!", "TR 012514!", "TR 032000!", "SV!"}) {
    EXPECT_EQ(sim_->WaitForCommand(kLimit), expected);
  }
  const auto snapshot = sim_->Snapshot();
  EXPECT_EQ(snapshot.trims, (std::map<int, std::uint16_t>{{1, 0x2514}, {3, 0x2000}}));
  EXPECT_EQ(snapshot.saves, 1);
  EXPECT_EQ(snapshot.registers[0x34A], 0x1234);
  EXPECT_EQ(sim_->Register(0x348), 255);
}

TEST_F(SimOnLine, EveryCommandIsLoggedInOrderAndWhatIsNoCommandIsMarked) {
  StartSim();
  // One write carries six commands, which the console has to split at each "!". The carriage
  // returns and line feeds between them are dropped and appear in no entry. A text that is no
  // command is logged with a "?" in front.
  ASSERT_TRUE(peer_->Write("RM 038C!\r\nXY!rm 1!\rWM 0330 067C!SV!RM 038c!"));
  const std::vector<std::string> expected = {"RM 038C!",      "?XY!", "?rm 1!",
                                             "WM 0330 067C!", "SV!",  "?RM 038c!"};
  for (const auto& command : expected) EXPECT_EQ(sim_->WaitForCommand(kLimit), command);
  // A short wait that must run out, showing that the line ends did not produce entries of their
  // own.
  EXPECT_EQ(sim_->WaitForCommand(std::chrono::milliseconds(20)), std::nullopt);
  EXPECT_EQ(sim_->CommandsSoFar(), expected);
  EXPECT_EQ(peer_->ReadLine(), "1770\r");  // only the well-formed read was answered

  const auto log = sim_->LogSoFar();
  ASSERT_EQ(log.size(), expected.size());
  // Two commands from one write can carry the same time, so equal times are allowed and only a
  // step back fails.
  for (std::size_t i = 1; i < log.size(); ++i)
    EXPECT_LE(log[i - 1].since_start, log[i].since_start);
}

// However much a peer sends, the log holds its newest entries only; the log
// file still gets every one.
TEST_F(SimOnLine, TheLogKeepsItsNewestEntriesAndItsFileEveryOne) {
  SimOptions options;
  options.log_limit = 4;
  options.log_path = scratch_ / "console.log";
  StartSim(options);
  std::string sent;
  // Each write replaces the value of the one before, so the answer 0009 shows that all ten were
  // carried out in order although the log has dropped the early ones.
  for (int i = 0; i < 10; ++i) sent += "WM 0330 000" + std::to_string(i) + "!";
  ASSERT_TRUE(peer_->Write(sent + "RM 0330!"));
  EXPECT_EQ(peer_->ReadLine(), "0009\r");
  // The count goes on past the limit: ten writes and one read make 11, while the log holds four.
  // Waiting for it also makes sure the last entry is in before the log is looked at.
  ASSERT_TRUE(Eventually([&] { return sim_->CommandCount() == 11; }));
  EXPECT_EQ(sim_->CommandsSoFar(), (std::vector<std::string>{"WM 0330 0007!", "WM 0330 0008!",
                                                             "WM 0330 0009!", "RM 0330!"}));
  EXPECT_EQ(sim_->LogSoFar().size(), 4u);
  // A waiter that fell behind goes on from the oldest entry kept.
  EXPECT_EQ(sim_->WaitForCommand(kLimit), "WM 0330 0007!");

  std::ifstream file(options.log_path);
  int lines = 0;
  for (std::string line; std::getline(file, line);) ++lines;
  EXPECT_EQ(lines, 11);
}

TEST_F(SimOnLine, TheLogFileHasOneLinePerCommandWithItsTime) {
  SimOptions options;
  options.log_path = scratch_ / "console.log";
  StartSim(options);
  // The 17 bytes are 8 for the read, 7 for the AB command and 2 for a control byte with its "!".
  // The control byte must show up in the file as the four characters \x01, which keeps each entry
  // on one readable line.
  ASSERT_TRUE(peer_->Write(std::string("RM 038C!AB 03B!\x01!", 17)));
  // The file is read only after all three commands have been logged; opened earlier, it could
  // still lack lines.
  for (int entry = 0; entry < 3; ++entry) ASSERT_TRUE(sim_->WaitForCommand(kLimit));

  std::ifstream file(options.log_path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  // Blanks that pad the time, the time as digits, one blank, then the logged text to the end of
  // the line.
  const std::regex shape(R"( *(\d+) (.*))");
  const char* const texts[] = {"RM 038C!", "AB 03B!", "?\\x01!"};
  long long last_ms = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[i], match, shape)) << lines[i];
    EXPECT_GE(lines[i].size(), 8u);
    EXPECT_EQ(match[2], texts[i]);
    EXPECT_GE(std::stoll(match[1]), last_ms);
    last_ms = std::stoll(match[1]);
  }
}

TEST_F(SimOnLine, TheLinkPointsAtTheSlaveUntilTheConsoleStops) {
  SimOptions options;
  options.link_path = scratch_ / "COM1";
  StartSim(options);
  EXPECT_EQ(sim_->SlavePath(), options.link_path);
  // With a link path set, SlavePath gives the link, while DevicePath gives the terminal the link
  // points at.
  EXPECT_EQ(LinkTarget(options.link_path), sim_->DevicePath());
  EXPECT_EQ(peer_->Read(0x330), "067C\r");
  sim_->Stop();
  // symlink_status looks at the link itself. A plain exists() follows the link and would also be
  // false for one left behind pointing at a terminal that is gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(options.link_path)));
}

TEST_F(SimOnLine, AStaleLinkIsReplacedButNoOtherFile) {
  SimOptions options;
  options.link_path = scratch_ / "COM1";
  // A link whose target does not exist, like one left by a console that ended without removing it.
  // Start has to replace it.
  std::filesystem::create_symlink("/dev/pts/nonexistent", options.link_path);
  StartSim(options);
  EXPECT_EQ(LinkTarget(options.link_path), sim_->DevicePath());
  sim_->Stop();

  const std::string plain = scratch_ / "COM2";
  std::ofstream(plain) << "keep me";
  SimOptions refused;
  refused.link_path = plain;
  // An ordinary file at the link path makes Start fail with a reason in LastError, and the file
  // must keep its content.
  sim::ConsoleSim console(refused);
  EXPECT_FALSE(console.Start());
  EXPECT_NE(console.LastError().find("not a symbolic link"), std::string::npos);
  std::ifstream kept(plain);
  std::string content;
  std::getline(kept, content);
  EXPECT_EQ(content, "keep me");
}

TEST_F(SimOnLine, TheLineOutlivesTheFarSideClosingAndOpeningAgain) {
  StartSim();
  EXPECT_EQ(peer_->Read(0x330), "067C\r");
  // Closes the far side's end. The console has to keep the terminal open through this, so that the
  // same path can be opened again.
  peer_.reset();
  PtyPeer again(sim_->SlavePath());
  ASSERT_TRUE(again.IsOpen()) << again.Error();
  EXPECT_EQ(again.Read(0x348), "0002\r");
  EXPECT_TRUE(sim_->IsPresent());
}

TEST_F(SimOnLine, UnaskedBytesReachTheFarSide) {
  StartSim();
  sim_->SendLine("HELLO");
  // The length is needed because the first byte is zero. SendBytes adds nothing, whereas SendLine
  // ends its text with a carriage return.
  sim_->SendBytes(std::string("\0\x80Z", 3));
  EXPECT_EQ(peer_->ReadLine(), "HELLO\r");
  EXPECT_EQ(peer_->ReadBytes(3), std::string("\0\x80Z", 3));

  // Once SendLine returns, its line waits on the line.
  sim_->SendLine("WAITING");
  EXPECT_EQ(peer_->ReadLine(0ms), "WAITING\r");
}

TEST_F(SimOnLine, ScriptedFadersGiveTheirValuesOnePerRead) {
  SimOptions options;
  options.faders.law = sim::FaderLaw::kScript;
  // Three values for four reads of fader 1: the last read repeats 0xFFFF, as a script stays on its
  // final value.
  options.faders.script = {0x1000, 0x2000, 0xFFFF};
  StartSim(options);
  EXPECT_EQ(peer_->Read(0x38C), "1000\r");
  EXPECT_EQ(peer_->Read(0x38C), "2000\r");
  EXPECT_EQ(peer_->Read(0x395), "1000\r");  // fader 10 has a script of its own
  EXPECT_EQ(peer_->Read(0x38C), "FFFF\r");
  EXPECT_EQ(peer_->Read(0x38C), "FFFF\r");
  EXPECT_EQ(sim_->Register(0x38C), 0xFFFF);
  EXPECT_EQ(peer_->Read(0x396), "0000\r") << "0x396 is no fader";
}

TEST_F(SimOnLine, SweepingFadersMoveBetweenReads) {
  SimOptions options;
  options.faders.law = sim::FaderLaw::kSweep;
  options.faders.sweep_period_ms = 200;
  StartSim(options);
  const auto first = peer_->Read(0x38C);
  ASSERT_TRUE(first);
  // Asks repeatedly, because one later read could by chance find the fader at the first value
  // again, as it passes most positions both going up and coming down.
  EXPECT_TRUE(Eventually([&] { return peer_->Read(0x38C) != first; }));
}

TEST_F(SimOnLine, VanishDropsTheLineAndReturnComesBackAtTheSameLink) {
  SimOptions options;
  options.link_path = scratch_ / "COM1";
  StartSim(options);
  EXPECT_EQ(peer_->Read(0x330), "067C\r");

  ASSERT_TRUE(sim_->Vanish());
  EXPECT_TRUE(peer_->WaitForHangUp());
  EXPECT_FALSE(sim_->IsPresent());
  EXPECT_EQ(sim_->DevicePath(), "");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(options.link_path)));
  EXPECT_FALSE(sim_->Vanish()) << "already gone";

  ASSERT_TRUE(sim_->Return());
  EXPECT_TRUE(sim_->IsPresent());
  EXPECT_EQ(LinkTarget(options.link_path), sim_->DevicePath());
  // The old peer has been hung up and does not come back with the line, so the far side has to
  // open the link again. The registers and the log carry over: both reads are in the log below.
  PtyPeer again(options.link_path);
  ASSERT_TRUE(again.IsOpen()) << again.Error();
  EXPECT_EQ(again.Read(0x330), "067C\r");
  EXPECT_EQ(sim_->CommandsSoFar(), (std::vector<std::string>{"RM 0330!", "RM 0330!"}));
}

TEST(ConsoleSim, StopsAndStartsAgainAndStopTwiceIsHarmless) {
  sim::ConsoleSim console;
  ASSERT_TRUE(console.Start()) << console.LastError();
  console.Stop();
  // The second call finds nothing running and must leave the console fit to be started again.
  console.Stop();
  EXPECT_FALSE(console.IsPresent());
  ASSERT_TRUE(console.Start()) << console.LastError();
  PtyPeer peer(console.SlavePath());
  ASSERT_TRUE(peer.IsOpen()) << peer.Error();
  EXPECT_EQ(peer.Read(0x330), "067C\r");
}

}  // namespace
}  // namespace simtest
