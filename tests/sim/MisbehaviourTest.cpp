// Each misbehaviour of the stand-in console, seen from the far end of the line.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/WireText.h"
#include "tests/sim/SimOnLine.h"

namespace simtest {
namespace {

using sim::FloodKind;
using sim::Misbehaviour;
using sim::ReplyStyle;
using sim::SimOptions;
using Clock = std::chrono::steady_clock;

// Whether a read was answered is told by the next read that must be: its
// answer is the first line the far side gets.
TEST_F(SimOnLine, ASilentConsoleAnswersNoRead) {
  StartSim();
  SetMisbehaviour([](Misbehaviour& m) { m.silent = true; });
  // The write is still carried out while reads go unanswered; the last read finds its 1111. Were
  // the first read answered after all, 067C would be the first line to arrive.
  ASSERT_TRUE(peer_->Write("RM 0330!WM 0330 1111!"));
  EXPECT_EQ(sim_->WaitForCommand(kLimit), "RM 0330!");
  EXPECT_EQ(sim_->WaitForCommand(kLimit), "WM 0330 1111!");
  sim_->SetMisbehaviour({});
  EXPECT_EQ(peer_->Read(0x330), "1111\r");
}

TEST_F(SimOnLine, AnIgnoredCommandIsLoggedButChangesNothing) {
  StartSim();
  SetMisbehaviour([](Misbehaviour& m) { m.ignored_mnemonics = {"AB"}; });
  // Carried out, "AB 03A!" would turn 0104 into 0100. "MC 1-!" shows that the other commands still
  // work, taking 0x33B from 1 to 0.
  ASSERT_TRUE(peer_->Write("AB 03A!MC 1-!"));
  EXPECT_EQ(sim_->WaitForCommand(kLimit), "AB 03A!");
  EXPECT_EQ(sim_->WaitForCommand(kLimit), "MC 1-!");
  EXPECT_EQ(peer_->Read(0x326), "0104\r") << "channel 3 kept its digital input";
  EXPECT_EQ(peer_->Read(0x33B), "0000\r") << "other commands are carried out";
}

TEST_F(SimOnLine, ALateConsoleAnswersAfterItsDelayAndInOrder) {
  StartSim();
  SetMisbehaviour([](Misbehaviour& m) { m.reply_delay_ms = 200; });
  // Taken before the write, so a slow machine can only lengthen the measured time and not make the
  // check fail.
  const auto sent = Clock::now();
  ASSERT_TRUE(peer_->Write("RM 0330!RM 0348!"));
  EXPECT_EQ(peer_->ReadLine(), "067C\r");
  EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(200));
  EXPECT_EQ(peer_->ReadLine(), "0002\r");

  // Lifting the delay does not let a new answer overtake one held back.
  SetMisbehaviour([](Misbehaviour& m) { m.reply_delay_ms = 100; });
  ASSERT_TRUE(peer_->Write("RM 0330!"));
  // The log still holds the two earlier reads, so it takes three waits to reach the new one. Only
  // then is the delay lifted, which makes sure that this read was taken while the delay still
  // applied.
  ASSERT_TRUE(sim_->WaitForCommand(kLimit));
  ASSERT_TRUE(sim_->WaitForCommand(kLimit));
  ASSERT_TRUE(sim_->WaitForCommand(kLimit));
  sim_->SetMisbehaviour({});
  ASSERT_TRUE(peer_->Write("RM 0348!"));
  EXPECT_EQ(peer_->ReadLine(), "067C\r");
  EXPECT_EQ(peer_->ReadLine(), "0002\r");
}

// The same seed gives the same answers; every kind comes up in its share;
// a late answer takes at least its delay.
TEST_F(SimOnLine, AReplyMixAnswersEachReadAsItsSeedSays) {
  SimOptions options;
  options.registers = {{0x100, 0x1A2F}};
  StartSim(options);
  const auto lateBy = std::chrono::milliseconds(100);
  struct Run {
    std::vector<std::string> answers;
    int slow = 0;  // answers that took the late delay or more
    sim::MixedReplies mixed;
  };
  const auto answer = [&](unsigned seed) {
    sim::Misbehaviour m;
    m.reply_mix = {seed, 25, 25, 25, static_cast<int>(lateBy.count())};
    sim_->SetMisbehaviour(m);
    Run run;
    for (int i = 0; i < 40; ++i) {
      const auto sent = Clock::now();
      // A read without an answer is recorded as "none", which keeps the run at 40 entries and
      // matches none of the expected texts.
      run.answers.push_back(peer_->Read(0x100).value_or("none"));
      run.slow += Clock::now() - sent >= lateBy;
    }
    run.mixed = sim_->MixedRepliesSoFar();
    return run;
  };
  const Run first = answer(7);
  const auto count = [&](const std::string& text) {
    return static_cast<int>(std::count(first.answers.begin(), first.answers.end(), text));
  };
  EXPECT_EQ(first.mixed.garbage, count("GHIJ\r"));
  EXPECT_EQ(first.mixed.cut_short, count("1A\r"));
  // A late answer carries the same text as a normal one, so the two kinds can only be counted
  // together here. The time taken tells them apart further down.
  EXPECT_EQ(first.mixed.as_set + first.mixed.late, count("1A2F\r"));
  EXPECT_EQ(first.mixed.as_set + first.mixed.late + first.mixed.garbage + first.mixed.cut_short,
            40);
  for (int kind :
       {first.mixed.as_set, first.mixed.garbage, first.mixed.cut_short, first.mixed.late})
    EXPECT_GT(kind, 0);
  // Not an exact match, because a busy machine can make other answers take 100 ms too.
  EXPECT_GE(first.slow, first.mixed.late);

  // Setting the misbehaviour again starts the mix over from its seed, so the second run repeats
  // the first although 40 reads have gone by.
  EXPECT_EQ(answer(7).answers, first.answers) << "the same seed, the same answers";
  EXPECT_NE(answer(8).answers, first.answers);
}

TEST_F(SimOnLine, ConsoleAnsweringEveryThirdReadSkipsTheOthers) {
  StartSim();
  SetMisbehaviour([](Misbehaviour& m) { m.answer_every = 3; });
  ASSERT_TRUE(peer_->Write("RM 0330!RM 0348!RM 033B!"));
  EXPECT_EQ(peer_->ReadLine(), "0001\r") << "the third read, of 0x33B";
  // All three reads must have been taken before the misbehaviour is lifted; a read taken later
  // would be answered normally and upset the check below.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sim_->WaitForCommand(kLimit));
  sim_->SetMisbehaviour({});
  EXPECT_EQ(peer_->Read(0x318), "2000\r") << "nothing else was on its way";
}

TEST_F(SimOnLine, EachReplyStyleReachesTheLineByteForByte) {
  SimOptions options;
  options.registers = {{0x100, 0x1A2F}};
  StartSim(options);
  const ReplyStyle styles[] = {
      ReplyStyle::kNormal,       ReplyStyle::kGarbage, ReplyStyle::kShort, ReplyStyle::kLowerCase,
      ReplyStyle::kTrailingText, ReplyStyle::kCrLf,    ReplyStyle::kBinary};
  for (const ReplyStyle style : styles) {
    // The expected bytes come from the same formatter the simulator has, so this checks that each
    // style arrives unchanged, not what the style looks like.
    const std::string expected = sim::FormatReply(0x1A2F, style);
    SCOPED_TRACE(testing::PrintToString(expected));
    Misbehaviour misbehaviour;
    misbehaviour.reply_style = style;
    sim_->SetMisbehaviour(misbehaviour);
    ASSERT_TRUE(peer_->Write("RM 0100!"));
    // Read by count and not by line, so that bytes after a carriage return are compared too and
    // none are left over for the next style.
    EXPECT_EQ(peer_->ReadBytes(expected.size()), expected);
  }
  EXPECT_EQ(peer_->ReadUntilQuiet(std::chrono::milliseconds(50)), "");
}

TEST_F(SimOnLine, UnaskedLinesComeByThemselves) {
  StartSim();
  SetMisbehaviour([](Misbehaviour& m) {
    m.unasked_every_ms = 20;
    m.unasked_text = "BEEF";
  });
  EXPECT_EQ(peer_->ReadLine(), "BEEF\r");
  EXPECT_EQ(peer_->ReadLine(), "BEEF\r");
  EXPECT_TRUE(sim_->CommandsSoFar().empty());
  sim_->SetMisbehaviour({});
  // Clears lines that were already on their way when the misbehaviour was lifted. Otherwise the
  // read below could take a BEEF for its answer.
  peer_->ReadUntilQuiet(std::chrono::milliseconds(100));
  EXPECT_EQ(peer_->Read(0x330), "067C\r");
}

TEST_F(SimOnLine, AnUnaskedLineFollowsEachReadAnsweredOrNot) {
  StartSim();
  SetMisbehaviour([](Misbehaviour& m) {
    m.unasked_after_read_ms = 60;
    m.reply_delay_ms = 120;
  });
  // The quiet spell is longer than the 60 ms of the unasked line, so a timer running without a
  // read would show.
  EXPECT_EQ(peer_->ReadUntilQuiet(std::chrono::milliseconds(150)), "") << "nothing before a read";
  ASSERT_TRUE(peer_->Write("RM 0330!"));
  // Counted from the same read, the unasked line is due after 60 ms and the reply after 120 ms, so
  // the order is fixed by the delays.
  EXPECT_EQ(peer_->ReadLine(), "0BAD\r") << "the unasked line comes before the late reply";
  EXPECT_EQ(peer_->ReadLine(), "067C\r");
  SetMisbehaviour([](Misbehaviour& m) {
    m.unasked_after_read_ms = 30;
    m.silent = true;
  });
  ASSERT_TRUE(peer_->Write("RM 0330!"));
  EXPECT_EQ(peer_->ReadLine(), "0BAD\r");
  EXPECT_EQ(peer_->ReadUntilQuiet(std::chrono::milliseconds(100)), "") << "one line a read";
}

TEST_F(SimOnLine, AFloodSendsItsPatternUpToItsTotalAndNoMore) {
  StartSim();
  for (const FloodKind kind : {FloodKind::kLines, FloodKind::kBytes, FloodKind::kNoise}) {
    SCOPED_TRACE(static_cast<int>(kind));
    constexpr std::size_t kTotal = 200000;  // more than a pseudo-terminal holds at once
    Misbehaviour misbehaviour;
    misbehaviour.flood = kind;
    misbehaviour.flood_total_bytes = kTotal;
    sim_->SetMisbehaviour(misbehaviour);
    const std::string flood = peer_->ReadBytes(kTotal);
    ASSERT_EQ(flood.size(), kTotal);
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 200000 bytes.
    // The pattern is expected from offset 0 for each kind, as each new setting starts its flood
    // afresh.
    EXPECT_TRUE(flood == sim::FloodBytes(kind, 0, kTotal));
    // Any flood byte beyond the total would arrive ahead of this reply and spoil it.
    EXPECT_EQ(peer_->Read(0x330), "067C\r") << "the flood stopped at its total";
  }
}

TEST_F(SimOnLine, AFloodWithARateTakesItsTime) {
  StartSim();
  const auto set = Clock::now();
  SetMisbehaviour([](Misbehaviour& m) {
    m.flood = FloodKind::kBytes;
    m.flood_bytes_per_second = 20000;
    m.flood_total_bytes = 4000;
  });
  EXPECT_EQ(peer_->ReadBytes(4000), sim::FloodBytes(FloodKind::kBytes, 0, 4000));
  // 4000 bytes at 20000 a second are not all due before 200 ms.
  EXPECT_GE(Clock::now() - set, std::chrono::milliseconds(200));
}

TEST_F(SimOnLine, VanishingAfterNCommandsDropsTheLineAndComesBackLater) {
  SimOptions options;
  options.link_path = scratch_ / "COM1";
  options.misbehaviour.vanish_after_commands = 2;
  options.misbehaviour.return_after_ms = 100;
  StartSim(options);
  EXPECT_EQ(peer_->Read(0x330), "067C\r");
  // Written without waiting for an answer: this is the second command, the one that makes the line
  // vanish.
  ASSERT_TRUE(peer_->Write("RM 0348!"));
  EXPECT_TRUE(peer_->WaitForHangUp()) << "the second command is never answered";
  EXPECT_EQ(sim_->CommandsSoFar(), (std::vector<std::string>{"RM 0330!", "RM 0348!"}));

  // LinkTarget is empty while the link is missing, so this waits for the console to come back by
  // itself after its 100 ms.
  ASSERT_TRUE(Eventually([&] { return LinkTarget(options.link_path) != ""; }));
  EXPECT_EQ(LinkTarget(options.link_path), sim_->DevicePath());
  PtyPeer again(options.link_path);
  ASSERT_TRUE(again.IsOpen()) << again.Error();
  EXPECT_EQ(again.Read(0x348), "0002\r");
  // With this read, two more commands have come since the return, enough to reach the limit again
  // if the count had started over.
  EXPECT_EQ(again.Read(0x330), "067C\r") << "a vanish comes once";
}

TEST_F(SimOnLine, VanishingAfterATimeDropsTheLineForGood) {
  SimOptions options;
  options.link_path = scratch_ / "COM1";
  StartSim(options);
  // No return time is set, so the line stays away until Return is called below. No command is sent
  // either: the time alone makes it vanish.
  SetMisbehaviour([](Misbehaviour& m) { m.vanish_after_ms = 50; });
  EXPECT_TRUE(peer_->WaitForHangUp());
  EXPECT_FALSE(sim_->IsPresent());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(options.link_path)));
  sim_->SendLine("LOST");  // nowhere to go, and no harm done
  EXPECT_TRUE(sim_->Return());
  PtyPeer again(options.link_path);
  ASSERT_TRUE(again.IsOpen()) << again.Error();
  EXPECT_EQ(again.Read(0x330), "067C\r");
}

}  // namespace
}  // namespace simtest
