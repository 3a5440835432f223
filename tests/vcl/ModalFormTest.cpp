// Modal forms: ShowModal runs the message loop until a button's ModalResult,
// a handler, Enter, Esc or the close box ends it; the other windows take no
// input meanwhile, and timers go on ticking.
#include <QApplication>

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/UserInput.h"
#include "tests/vcl/EventWait.h"
#include "tests/vcl/ShownForm.h"

namespace {

// Runs a dialog's modal loop and acts on it from inside, since ShowModal does not return until the
// dialog ends. ShowWith arms a timer, enters ShowModal, and the timer's tick runs the test's step
// within that loop; the step has to end the dialog, or ShowWith stays blocked. The buttons append
// their captions to `clicks`, which tells a result reached through a button from one reached
// without. Cancel has its ModalResult from SetUp, while OK has none until a test or handler gives
// it one.
class ModalFormTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    ShowForm();
    dialog = new TForm(nullptr);
    dialog->Caption = "Ports";
    dialog->BorderStyle = bsDialog;
    dialog->SetBounds(20, 20, 300, 140);
    edit = new TEdit(dialog);
    edit->Parent = dialog;
    edit->SetBounds(8, 8, 120, 21);
    ok = NewButton("OK", 60);
    cancel = NewButton("Cancel", 140);
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    ok->Default = true;
  }
  void TearDown() override {
    // The dialog has no owner, so the base class's deletion of the form would not reach it. Its
    // controls and the timers of ShowWith are owned by the dialog.
    delete dialog;
    ShownFormTest::TearDown();
  }

  TButton* NewButton(const char* caption, int left) {
    auto* button = new TButton(dialog);
    button->Parent = dialog;
    button->SetBounds(left, 80, 75, 25);
    button->Caption = caption;
    // The lambda keeps the pointer, not a copy of the text, so `caption` must outlive the button;
    // the callers pass literals.
    button->OnClick = [this, caption](TObject*) { clicks.push_back(caption); };
    return button;
  }

  // Shows the dialog modally and runs `step` from inside its loop, once it
  // is on screen.
  TModalResult ShowWith(const std::function<void()>& step) {
    auto* timer = new TTimer(dialog);
    timer->Interval = 20;
    timer->OnTimer = [this, timer, step](TObject*) {
      // A tick that comes too early leaves the timer enabled, and the next one, 20 ms later, tries
      // again.
      if (!dialog->Visible) return;
      // Switched off before the step, because a step may pump events itself and would otherwise be
      // started again from within.
      timer->Enabled = false;
      step();
    };
    TModalResult result = dialog->ShowModal();
    // Covers a dialog that ended before the step ran; a timer left enabled would fire this old
    // step at the next showing.
    timer->Enabled = false;
    return result;
  }

  TForm* dialog = nullptr;
  TEdit* edit = nullptr;
  TButton* ok = nullptr;
  TButton* cancel = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(ModalFormTest, AButtonsModalResultEndsTheLoopOnceItsHandlerHasRun) {
  ok->ModalResult = mrOk;
  EXPECT_EQ(ShowWith([this] { ClickControl(ok); }), mrOk);
  EXPECT_EQ(clicks, std::vector<std::string>{"OK"});
  EXPECT_FALSE(dialog->Visible);
  EXPECT_EQ(ShowWith([this] { ClickControl(cancel); }), mrCancel) << "a form can be shown again";
}

TEST_F(ModalFormTest, AButtonWithoutModalResultLeavesItUpUntilAHandlerSetsOne) {
  int tries = 0;
  // Takes the place of the recording handler, so `tries` counts the clicks here and `clicks` stays
  // empty.
  ok->OnClick = [this, &tries](TObject*) {
    // The first click is refused, as an OK with a bad entry would be.
    if (++tries == 2) dialog->ModalResult = mrOk;
  };
  TModalResult result = ShowWith([this] {
    ClickControl(ok);
    EXPECT_TRUE(dialog->Visible);
    EXPECT_EQ(dialog->ModalResult, mrNone);
    ClickControl(ok);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(tries, 2);
}

TEST_F(ModalFormTest, EnterClicksTheDefaultButtonAndEscTheCancelButton) {
  ok->ModalResult = mrOk;
  EXPECT_EQ(ShowWith([this] {
              // The focus is put in the edit, so that the key has to find its button through
              // Default or Cancel and not through the focus.
              edit->SetFocus();
              PressKey(edit, UserKey::Enter);
            }),
            mrOk);
  EXPECT_EQ(ShowWith([this] {
              edit->SetFocus();
              PressKey(edit, UserKey::Escape);
            }),
            mrCancel);
  EXPECT_EQ(clicks, (std::vector<std::string>{"OK", "Cancel"}));
}

TEST_F(ModalFormTest, TheCloseBoxEndsItWithCancelAndClicksNothing) {
  // Cancel's ModalResult is also mrCancel; the empty `clicks` shows that the result did not come
  // from its handler.
  EXPECT_EQ(ShowWith([this] { dialog->Close(); }), mrCancel);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ModalFormTest, TimersTickWhileTheOtherWindowsTakeNoInput) {
  int ticks = 0;
  auto* timer = new TTimer(form);
  timer->Interval = 10;
  timer->OnTimer = [&ticks](TObject*) { ++ticks; };
  bool blocked = false;
  ShowWith([&] {
    // Read inside the loop, as the dialog is the active modal widget just while it is up.
    blocked = QApplication::activeModalWidget() == dialog->Widget();
    // Ticks from before the step do not count: with 2 on the counter, the wait lasts until it
    // reaches 5.
    const int before = ticks;
    PumpUntil([&] { return ticks >= before + 3; });
    ClickControl(cancel);
  });
  EXPECT_TRUE(blocked);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window takes input again";
}

TEST_F(ModalFormTest, ADialogFrameKeepsTheSizeTheFormGivesIt) {
  QWidget* window = dialog->Widget();
  // Equal minimum and maximum sizes are how Qt fixes a window's size. Setting Width must therefore
  // move both limits, or the window could not take the new size.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  dialog->Width = 400;
  EXPECT_EQ(dialog->Width, 400);
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  dialog->BorderStyle = bsSizeable;
  EXPECT_NE(window->minimumSize(), window->maximumSize());
}

}  // namespace
