// An exception that escapes an event handler goes to the application's
// standard error box, and the program goes on.
#include <QMessageBox>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/vcl/UserInput.h"
#include "tests/vcl/EventWait.h"
#include "tests/vcl/ShownForm.h"

using namespace std::chrono_literals;

namespace {

class HandlerExceptionTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    // Stands in for the standard error box, which would be modal and hold up the test. The message
    // is copied into a string, so the list does not depend on the exception object.
    Application->OnException = [this](TObject* sender, Exception* e) {
      senders.push_back(sender);
      shown.push_back(e->Message.str());
    };
  }
  void TearDown() override {
    // The handler refers to this fixture, while Application lives on after it, so it must be taken
    // off before the fixture goes.
    Application->OnException = nullptr;
    ShownFormTest::TearDown();
  }
  std::vector<std::string> shown;
  std::vector<TObject*> senders;
};

TEST_F(HandlerExceptionTest, AClickHandlersErrorIsShownAndTheNextClickWorks) {
  auto* button = new TButton(form);
  button->Parent = form;
  int clicks = 0;
  button->OnClick = [&](TObject*) {
    // Counted before the throw, so that a click whose handler fails still counts.
    ++clicks;
    StrToInt("abc");
  };
  ShowForm();
  ClickControl(button);
  ClickControl(button);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"'abc' is not a valid integer value.",
                                             "'abc' is not a valid integer value."}));
  EXPECT_EQ(senders, (std::vector<TObject*>{button, button}));
}

// As the fader box's handler does with a typed letter.
TEST_F(HandlerExceptionTest, AChangeHandlersConversionErrorIsShown) {
  auto* combo = new TComboBox(form);
  combo->Parent = form;
  combo->Text = "1";
  int fader = 0;
  combo->OnChange = [&](TObject*) { fader = StrToInt(combo->Text) - 1; };
  ShowForm();
  combo->SetFocus();
  // Typed after the "1" already there, the text becomes "12" and the handler stores 12 - 1 = 11.
  // With "12x" StrToInt throws before the assignment, so fader keeps 11.
  TypeText(combo, "2");
  EXPECT_EQ(fader, 11);
  TypeText(combo, "x");
  EXPECT_EQ(fader, 11) << "the handler stopped at the error";
  EXPECT_EQ(shown, (std::vector<std::string>{"'12x' is not a valid integer value."}));
}

TEST_F(HandlerExceptionTest, ATimerGoesOnTickingAfterAnError) {
  TTimer timer(nullptr);
  timer.Interval = 10;
  int ticks = 0;
  timer.OnTimer = [&](TObject*) {
    ++ticks;
    throw Exception("tick " + std::to_string(ticks));
  };
  // At least three, since further ticks may come before the wait ends. An error that stopped the
  // timer would leave the count at 1 and let the wait run out.
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "tick 1");
  EXPECT_EQ(shown[2], "tick 3");
}

TEST_F(HandlerExceptionTest, AKeyWhoseHandlerFailsIsNotTaken) {
  auto* memo = new TMemo(form);
  memo->Parent = form;
  // The handler throws before the memo has taken the character, so "x" is missing from the text
  // while "a" and "b" arrive.
  memo->OnKeyPress = [](TObject*, char& key) {
    if (key == 'x') throw Exception("no x");
  };
  ShowForm();
  memo->SetFocus();
  TypeText(memo, "axb");
  EXPECT_EQ(memo->Lines->Strings[0], String("ab"));
  EXPECT_EQ(shown, (std::vector<std::string>{"no x"}));
}

TEST_F(HandlerExceptionTest, OtherExceptionsAreShownByTheirText) {
  // RunHandler is called directly here, with types not derived from Exception: a standard
  // exception gives its what() text, and a thrown int, which carries no text, a fixed one.
  RunHandler(form, [] { throw std::runtime_error("out of range"); });
  RunHandler(form, [] { throw 42; });
  EXPECT_EQ(shown, (std::vector<std::string>{"out of range", "Unknown exception"}));
}

// Without OnException the standard error box comes up, modal, with the
// message; the engineer closes it and the program goes on.
TEST(StandardErrorBoxTest, ShowsTheMessageInAModalBox) {
  std::string boxText;
  QTimer closer;
  int looks = 0;
  // The box holds RunHandler until it is closed, so the timer that closes it must be running
  // beforehand; it fires from the box's own event loop.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Gives up at the hundredth look without a box, about 5 seconds at 50 ms a look.
    if (box == nullptr && ++looks < 100) return;
    if (box != nullptr) {
      boxText = box->text().toStdString();
      box->accept();
    }
    closer.stop();
  });
  closer.start(50);
  RunHandler(nullptr, [] { StrToInt("abc"); });
  EXPECT_EQ(boxText, "'abc' is not a valid integer value.");
}

}  // namespace
