// The window's creation and destruction: the port setting file in the working
// directory read into the port menu, the link closed and the file written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/LinkSupervisor.h"
#include "serial/Link.h"
#include "tests/support/SimConsole.h"
#include "tests/support/TestPorts.h"
#include "window/MainWindow.h"

namespace fs = std::filesystem;

namespace {

const char* const FileName = "tesk.cfg";

void Put(const std::string& bytes) { std::ofstream(FileName, std::ios::binary) << bytes; }

std::string Bytes() {
  std::ifstream in(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FormLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PointPorts("");
    fs::remove(FileName);
    PortIndex = 0;
    form = new TForm1(nullptr);
    Form1 = form;
  }
  void TearDown() override {
    CloseLink();
    delete form;
    Form1 = nullptr;
    fs::remove(FileName);
    PortIndex = 0;
  }
  // Which of COM1..COM4 carry a check mark, as "1000" for COM1 alone.
  std::string Checks() const {
    std::string checks;
    for (TMenuItem* item : {form->COM11, form->COM21, form->COM31, form->COM41})
      checks += item->Checked ? '1' : '0';
    return checks;
  }

  TForm1* form = nullptr;
};

TEST_F(FormLifecycleTest, CreateMarksTheStoredPortAndArmsTheConnect) {
  struct Case {
    const char* content;  // nullptr: no file
    int port;
    const char* checks;
  } cases[] = {
      {nullptr, 0, "1000"}, {"0\r\n", 0, "1000"},  {"1\r\n", 1, "0100"}, {"2\r\n", 2, "0010"},
      {"3", 3, "0001"},     {"12\r\n", 1, "0100"}, {"9\r\n", 0, "1000"}, {"", 0, "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content == nullptr ? "no file" : c.content);
    fs::remove(FileName);
    if (c.content != nullptr) Put(c.content);
    // What an earlier run or a port choice left behind must not count.
    PortIndex = 3;
    form->LinkState = LinkPolling;
    form->ReplyCountdown = 5;
    for (TMenuItem* item : {form->COM11, form->COM21, form->COM31, form->COM41})
      item->Checked = true;

    form->FormCreate(form);

    EXPECT_EQ(PortIndex, c.port);
    EXPECT_EQ(Checks(), c.checks);
    EXPECT_EQ(form->LinkState, LinkConnectPending);
    EXPECT_EQ(form->ReplyCountdown, 0);
  }
  // Creating the window opens no port: that waits for the first tick.
  EXPECT_EQ(form->Memo1->Lines->Count, 0);
}

TEST_F(FormLifecycleTest, DestroyWritesThePortInUse) {
  for (int port = 0; port <= 3; ++port) {
    PortIndex = port;
    form->FormDestroy(form);
    EXPECT_EQ(Bytes(), std::string(1, static_cast<char>('0' + port)) + "\r\n");
  }
}

TEST_F(FormLifecycleTest, DestroyClosesAnOpenLink) {
  SimConsole console;
  ASSERT_EQ(OpenLink(0), 1);
  ASSERT_NE(form->Tx, nullptr);
  form->FormDestroy(form);
  EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(form->Tx, nullptr);
  EXPECT_EQ(Bytes(), "0\r\n");
}

// Where the file lies: in the working directory, whichever it is.
TEST_F(FormLifecycleTest, TheFileOfTheWorkingDirectory) {
  fs::path home = fs::current_path();
  fs::path other = home / "elsewhere";
  fs::create_directory(other);
  Put("1\r\n");
  std::ofstream(other / FileName, std::ios::binary) << "3\r\n";

  fs::current_path(other);
  form->FormCreate(form);
  EXPECT_EQ(PortIndex, 3);
  PortIndex = 2;
  form->FormDestroy(form);
  fs::current_path(home);

  EXPECT_EQ(Bytes(), "1\r\n") << "the first folder's file is untouched";
  std::ifstream in(other / FileName, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "2\r\n");
  fs::remove_all(other);
}

// The application creates the window and runs its OnCreate, as at start.
TEST(ApplicationCreateFormTest, CreatingTheMainWindowRunsFormCreate) {
  PointPorts("");
  Put("2\r\n");
  PortIndex = 0;
  Application->CreateForm<TForm1>(&Form1);
  TForm1* form = MainWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_EQ(PortIndex, 2);
  EXPECT_TRUE(form->COM31->Checked);
  EXPECT_FALSE(form->COM11->Checked);
  EXPECT_EQ(form->LinkState, LinkConnectPending);
  fs::remove(FileName);
}

}  // namespace
