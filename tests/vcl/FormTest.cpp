// Forms: outer size and client area below the menu bar, centring, and the
// order of OnCreate, the message loop and OnDestroy. Tests that run the
// application's message loop run in a child process of their own, since an
// application runs once.
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/vcl/ShownForm.h"

namespace {

class FormTest : public ShownFormTest {
 protected:
  // The main window's frame: 549 x 406 with a menu bar.
  void GiveMenu() {
    auto* menu = new TMainMenu(form);
    auto* item = new TMenuItem(form);
    item->Caption = "COMPort";
    menu->Items->Add(item);
    form->Menu = menu;
  }
};

TEST_F(FormTest, TheClientAreaLiesInsideTheClassicFrameBelowTheMenuBar) {
  GiveMenu();
  form->Width = 549;
  form->Height = 406;
  ShowForm();
  EXPECT_EQ(form->Width, 549);
  EXPECT_EQ(form->Height, 406);
  const int barHeight = form->Widget()->findChild<QMenuBar*>()->height();
  EXPECT_GE(barHeight, 15);
  EXPECT_LE(barHeight, 25);
  EXPECT_EQ(form->ClientWidth, 549 - 8);
  EXPECT_EQ(form->ClientHeight, 406 - 27 - barHeight);
  // The main window's layout reaches to 529 x 353.
  EXPECT_GE(form->ClientWidth, 529);
  EXPECT_GE(form->ClientHeight, 353);
  EXPECT_EQ(form->ClientWidget()->geometry(), QRect(0, barHeight, 541, 406 - 27 - barHeight));
}

TEST_F(FormTest, SettingTheClientSizeSetsTheOuterSize) {
  form->ClientWidth = 300;
  form->ClientHeight = 200;
  EXPECT_EQ(form->Width, 308);
  EXPECT_EQ(form->Height, 227);
  GiveMenu();
  EXPECT_EQ(form->ClientHeight + form->Widget()->findChild<QMenuBar*>()->height(), 200)
      << "a menu takes its height from the client area";
}

TEST_F(FormTest, DesktopCentringPlacesTheFrameInTheMiddleWhenFirstShown) {
  form->SetBounds(170, 136, 549, 406);
  form->Position = poDesktopCenter;
  EXPECT_FALSE(form->Visible);
  ShowForm();
  QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
  EXPECT_EQ(form->Left, desk.x() + (desk.width() - 549) / 2);
  EXPECT_EQ(form->Top, desk.y() + (desk.height() - 406) / 2);
  form->Left = 10;
  form->Visible = false;
  form->Show();
  EXPECT_EQ(form->Left, 10) << "only the first showing centres";
}

TEST_F(FormTest, CloseHidesAFormThatIsNotTheMainOne) {
  ShowForm();
  form->Close();
  EXPECT_FALSE(form->Visible);
  EXPECT_FALSE(Application->Terminated());
}

// A form as the program's: components built in the constructor, handlers
// bound there, and the life of each event written down.
class LoggingForm : public TForm {
 public:
  explicit LoggingForm(TComponent* owner) : TForm(owner) {
    button = new TButton(this);
    button->Parent = this;
    button->Caption = "Terminal Window";
    timer = new TTimer(this);
    timer->Interval = 50;
    OnCreate = [this](TObject*) { Log("create, button " + String(button->Caption).str()); };
    OnDestroy = [this](TObject*) { Log("destroy, button " + String(button->Caption).str()); };
  }
  ~LoggingForm() override { Log("form destructor"); }

  static void Log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

  TButton* button;
  TTimer* timer;
};

LoggingForm* Main = nullptr;

// The whole life of a program: OnCreate once the constructor has built
// everything, the loop until the main window is closed, OnDestroy before the
// components go.
void RunProgram(const std::function<void()>& onFirstTick) {
  Application->CreateForm<LoggingForm>(&Main);
  if (Application->MainForm() != Main) LoggingForm::Log("not the main form");
  Main->timer->OnTimer = [onFirstTick](TObject*) {
    Main->timer->Enabled = false;
    LoggingForm::Log(Main->Visible ? "tick, shown" : "tick, hidden");
    onFirstTick();
  };
  Application->Run();
  LoggingForm::Log(Application->MainForm() == nullptr ? "run returned, forms gone"
                                                      : "run returned");
  std::fflush(stderr);
  std::_Exit(0);
}

// In this order, whatever else the child writes between the lines.
const char* const kLifeInOrder =
    "create, button Terminal Window\n.*"
    "tick, shown\n.*"
    "destroy, button Terminal Window\n.*"
    "form destructor\n.*"
    "run returned, forms gone\n";

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ProgramTest, ClosingTheMainWindowEndsRunAndDestroysTheForms) {
  EXPECT_EXIT(RunProgram([] { Main->Close(); }), testing::ExitedWithCode(0), kLifeInOrder);
}

TEST_F(ProgramTest, ATerminationSignalClosesTheMainWindowAsItsCloseBoxDoes) {
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    EXPECT_EXIT(RunProgram([signalNumber] { kill(getpid(), signalNumber); }),
                testing::ExitedWithCode(0), kLifeInOrder)
        << strsignal(signalNumber);
  }
}

}  // namespace
