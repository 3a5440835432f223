// Choosing the fader, trims, reset and the in-hand setting.
#include "platform/vcl/UserInput.h"
#include "protocol/FaderArithmetic.h"
#include "tests/console/ConsoleFixture.h"

using namespace std::chrono_literals;

// 42750 is the reference that gives 0x2000: half of it, 21375, gives 4096, and one and a half
// times it, 64125, gives 12288. The quotient is cut, not rounded, so 65535 and 65536 both give
// 0x310E.
TEST(FaderArithmeticTest, TrimIsTheExactIntegerQuotientForEveryValue) {
  for (long long v = 0; v <= 65536; ++v)
    ASSERT_EQ(TrimValue(static_cast<int>(v)), static_cast<int>(v * 8192 / 42750)) << v;
  EXPECT_EQ(TrimValue(21375), 4096);
  EXPECT_EQ(TrimValue(42750), 0x2000);
  EXPECT_EQ(TrimValue(64125), 12288);
  EXPECT_EQ(TrimValue(65535), 0x310E);
  EXPECT_EQ(TrimValue(65536), 0x310E);
}

// The bar runs upside down: the value is 65536 less the position. 49536 is 193 * 256 + 128, hence
// index 193; 65536 has only bit 16 set, which the index drops.
TEST(FaderArithmeticTest, TrackBarValueAndLawIndex) {
  EXPECT_EQ(TrackBarValue(16000), 49536);
  EXPECT_EQ(TrackBarValue(0), 65536);
  EXPECT_EQ(FaderLawIndex(49536), 193);
  EXPECT_EQ(FaderLawIndex(65536), 0) << "only bits 8 to 15 count";
  EXPECT_EQ(FaderLawIndex(255), 0);
  EXPECT_EQ(FaderLawIndex(65535), 255);
}

// Starts each test with an open link and collects the messages of exceptions that reach the
// application from handlers, so that a refused input can be checked by its text.
class FaderCalibrationTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    Application->OnException = [this](TObject*, Exception* e) {
      errors.push_back(e->Message.str());
    };
    // Needs the form and the port index that the base SetUp provides.
    Connect();
  }
  void TearDown() override {
    // The handler captures this fixture, while Application outlives it, so it is removed before
    // the window is torn down.
    Application->OnException = nullptr;
    ConsoleTest::TearDown();
  }
  std::vector<std::string> errors;
};

// The start value 49536 has law index 193, and 12121 / 2 is 6060, or 0x17AC. The click shows the
// full 49536; after a refresh the low 128 is gone, as the register only leads back to the index.
TEST_F(FaderCalibrationTest, SetToFaderAtTheStartPosition) {
  form->bInHandClick(form->bInHand);
  EXPECT_EQ(Sent(), (Commands{"WM 0330 17AC!", "SV!"}));
  EXPECT_EQ(form->eInHand->Text, String("49536"));
  form->RefreshSettings();
  EXPECT_EQ(form->eInHand->Text, String("49408"));
}

TEST_F(FaderCalibrationTest, TrimAtTheStartPosition) {
  // 49536 * 8192 / 42750 is 9492, or 0x2514. The command joins the fader number, two decimal
  // digits, and the trim, four hex digits.
  form->bTrimClick(form->bTrim);
  EXPECT_EQ(Sent(), (Commands{"TR 012514!"}));
  EXPECT_EQ(console.Console().Snapshot().trims.at(1), 0x2514);
}

// At 65536 the two buttons part: the in-hand setting goes through the law index, which is 0 here,
// while the trim scales the whole value.
TEST_F(FaderCalibrationTest, ThumbAtTheVeryTop) {
  form->ProgressBar1->Position = 0;
  form->bInHandClick(form->bInHand);
  form->bTrimClick(form->bTrim);
  EXPECT_EQ(Sent(), (Commands{"WM 0330 0000!", "SV!", "TR 01310E!"}));
  EXPECT_EQ(form->eInHand->Text, String("65536"));
}

TEST_F(FaderCalibrationTest, TrimAtTheReferencePosition) {
  form->ProgressBar1->Position = 65536 - 42750;
  form->bTrimClick(form->bTrim);
  EXPECT_EQ(Sent(), (Commands{"TR 012000!"}));
}

TEST_F(FaderCalibrationTest, TrimAndResetOfAllFaders) {
  form->AllFaders->Checked = true;
  form->bTrimClick(form->bTrim);
  Commands trims;
  for (int n = 1; n <= 10; ++n)
    trims.push_back((n < 10 ? "TR 0" : "TR ") + std::to_string(n) + "2514!");
  EXPECT_EQ(Sent(), trims);

  form->Button1Click(form->Button1);
  // 067C is 1660, the in-hand value shown as 32000, and 2000 is the trim of the reference
  // position.
  Commands reset = {"WM 0330 067C!"};
  for (int n = 1; n <= 10; ++n)
    reset.push_back((n < 10 ? "TR 0" : "TR ") + std::to_string(n) + "2000!");
  EXPECT_EQ(Sent(), reset);
  EXPECT_EQ(form->LinkState, LinkRefreshPending);
  // A text the refresh must replace. The reset itself only marks a refresh as pending; the next
  // tick of Timer1 carries it out and goes on to polling.
  form->eInHand->Text = "1";
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(form->eInHand->Text, String("32000"));
  EXPECT_EQ(form->LinkState, LinkPolling);
}

// The in-hand register is written whichever fader is chosen; only the trims follow the choice.
TEST_F(FaderCalibrationTest, ResetOfOneFader) {
  ChooseFader("3");
  form->Button1Click(form->Button1);
  EXPECT_EQ(Sent(), (Commands{"WM 0330 067C!", "TR 032000!"}));
}

// SelectedFader counts from 0, the command from 1. The poll reads 0x38C plus the index: 0x38C + 11
// is 0x397.
TEST_F(FaderCalibrationTest, TypedFaderTwelveIsAddressed) {
  ChooseFader("12");
  EXPECT_EQ(SelectedFader, 11);
  form->bTrimClick(form->bTrim);
  form->LinkState = LinkPolling;
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(Sent(), (Commands{"TR 122514!", "RM 0397!"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(FaderCalibrationTest, TypingIntoTheFaderBoxChoosesTheFader) {
  form->Show();
  ClickControl(form->ComboBox1);
  PressKey(form->ComboBox1, UserKey::Backspace);  // "1" gone: an empty box is refused
  TypeText(form->ComboBox1, "7");
  EXPECT_EQ(form->ComboBox1->Text, String("7"));
  EXPECT_EQ(SelectedFader, 6);
  // Each edit runs the change handler, so the moment the box is empty gives one error, and the
  // digit typed next is still accepted.
  EXPECT_EQ(errors, (std::vector<std::string>{"'' is not a valid integer value."}));
}

// A refused text keeps the fader chosen before but still sets LastFaderReading to 0. The trim at
// the end shows that commands go on addressing fader 4.
TEST_F(FaderCalibrationTest, FaderNumbersThatCannotBeSentAreRefused) {
  ChooseFader("4");
  ASSERT_EQ(SelectedFader, 3);
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {{"abc", "'abc' is not a valid integer value."},
               {"", "'' is not a valid integer value."},
               {"100", "'100' is not a valid fader number."},
               {"0", "'0' is not a valid fader number."},
               {"-2", "'-2' is not a valid fader number."}};
  for (const Case& c : cases) {
    errors.clear();
    LastFaderReading = 1234;
    ChooseFader(c.text);
    EXPECT_EQ(SelectedFader, 3) << c.text;
    EXPECT_EQ(LastFaderReading, 0) << c.text;
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors[0], c.error);
  }
  form->bTrimClick(form->bTrim);
  EXPECT_EQ(Sent(), (Commands{"TR 042514!"}));
}

TEST_F(FaderCalibrationTest, ChosenFaderReadingZeroLeavesTheOldDisplay) {
  form->LinkState = LinkPolling;
  form->Timer1Timer(form->Timer1);
  ASSERT_EQ(form->eFaderReading->Text, String("6000"));
  // 0x38D is fader 2, one after the first fader's 0x38C. Its reading of 0 changes neither the text
  // nor the bar, which both stay at fader 1's 6000.
  console.Console().SetRegister(0x38D, 0);
  ChooseFader("2");
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(form->eFaderReading->Text, String("6000"));
  EXPECT_EQ(form->ProgressBar1->Position, 65536 - 6000);
}

// The five controls start hidden, and each click on the label flips them together.
TEST_F(FaderCalibrationTest, NumberLabelShowsAndHidesTheInHandControls) {
  auto shown = [&] {
    std::vector<bool> visible;
    for (TControl* c : std::initializer_list<TControl*>{
             form->bInHand, form->eInHand, form->eFaderReading, form->Label2, form->Label3})
      visible.push_back(c->Visible);
    return visible;
  };
  EXPECT_EQ(shown(), std::vector<bool>(5, false));
  form->NumLabelClick(form->NumLabel);
  EXPECT_EQ(shown(), std::vector<bool>(5, true));
  form->NumLabelClick(form->NumLabel);
  EXPECT_EQ(shown(), std::vector<bool>(5, false));
}

TEST_F(FaderCalibrationTest, ButtonsWithoutALinkStillChangeTheWindow) {
  // Undoes the fixture's Connect. The handlers must still update the text and the link state,
  // though none of their commands goes out.
  CloseLink();
  form->bInHandClick(form->bInHand);
  EXPECT_EQ(form->eInHand->Text, String("49536"));
  form->Button1Click(form->Button1);
  EXPECT_EQ(form->LinkState, LinkRefreshPending);
  EXPECT_TRUE(Sent().empty());
}
