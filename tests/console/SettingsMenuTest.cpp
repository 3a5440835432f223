// The "Settings" menu in the window: what it says when the console, the
// port or the file fails it, a load that is cancelled or does not take, the
// folder used last, and a choice made while a register read waits.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "console/PortLabels.h"
#include "platform/vcl/UserInput.h"
#include "tests/console/ConsoleFixture.h"
#include "tests/support/DialogAnswers.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const Commands SettingReads = {"RM 033B!", "RM 0326!", "RM 0348!", "RM 034A!",
                               "RM 0318!", "RM 033F!", "RM 0330!"};

std::string Folder() { return fs::current_path().string(); }

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::string path = (fs::current_path() / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

sim::SimOptions Options(const std::vector<sim::RegisterSetting>& registers,
                        const sim::Misbehaviour& misbehaviour = {}) {
  sim::SimOptions options;
  options.registers = registers;
  options.misbehaviour = misbehaviour;
  return options;
}

// Channel 9 on analog, so that a file of the console's values can be loaded.
const std::vector<sim::RegisterSetting> Loadable = {{0x326, 0x0004}};

sim::Misbehaviour KeepsItsInputs() {
  sim::Misbehaviour keeps;
  keeps.ignored_mnemonics = {"AB"};
  return keeps;
}

// Answers Yes to the file dialog's own "replace?" question. It opens inside
// the file dialog's accept, that is inside the look of DialogAnswers that
// accepted it, so it needs a look of its own.
class ReplaceAnswers {
 public:
  ReplaceAnswers() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }
  int Asked() const { return asked_; }

 private:
  void Look() {
    auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (question == nullptr || question->button(QMessageBox::Yes) == nullptr) return;
    ++asked_;
    question->button(QMessageBox::Yes)->click();
  }

  QTimer timer_;
  int asked_ = 0;
};

}  // namespace

class SettingsMenuTest : public ConsoleTest {
 protected:
  explicit SettingsMenuTest(sim::SimOptions options = Options(Loadable))
      : ConsoleTest(std::move(options)) {}
  void SetUp() override {
    ConsoleTest::SetUp();
    form->Timer1->Enabled = false;
  }
  // "COM1 (pts/3)", as the window names the port.
  std::string PortNamed() const { return PortAndDevice(1, ports::DeviceOfPort(1)); }
  DialogAnswers answers;
};

class SilentConsoleMenuTest : public SettingsMenuTest {
 protected:
  SilentConsoleMenuTest() : SettingsMenuTest(SilentConsole()) {}
};

class StubbornConsoleMenuTest : public SettingsMenuTest {
 protected:
  StubbornConsoleMenuTest() : SettingsMenuTest(Options(Loadable, KeepsItsInputs())) {}
};

TEST_F(SilentConsoleMenuTest, ASilentConsoleIsSaidAndNothingIsSaved) {
  Connect();
  answers.Add({(fs::current_path() / "unused").string(), true});
  answers.Add({});
  ChooseMenuItem(form->SaveSettings1);
  ASSERT_EQ(answers.Seen().size(), 2u);
  EXPECT_EQ(answers.Seen()[1].title, "Save Settings");
  ASSERT_EQ(answers.Seen()[1].lines.size(), 1u);
  EXPECT_EQ(answers.Seen()[1].lines[0],
            "The console on " + PortNamed() +
                " did not answer (no value from register 0x033B). Nothing was saved.");
  EXPECT_FALSE(fs::exists("unused"));
  EXPECT_EQ(Sent(), (Commands{"RM 033B!", "RM 033B!"})) << "a read is tried twice, then no more";
}

TEST_F(SettingsMenuTest, APortThatIsNotOpenIsSaid) {
  answers.Add({(fs::current_path() / "saved.conf").string(), true});
  answers.Add({});
  ChooseMenuItem(form->SaveSettings1);
  ASSERT_EQ(answers.Seen().size(), 2u);
  EXPECT_EQ(answers.Seen()[1].lines,
            std::vector<std::string>{PortNamed() + " is not open. Nothing was saved."});
  EXPECT_FALSE(fs::exists("saved.conf"));
}

TEST_F(SettingsMenuTest, ACancelledLoadSendsOnlyItsReads) {
  Connect();
  const std::string plan = WriteFile("plan.conf", "ch1=line\nautocue=on\n");
  answers.Add({plan, true});
  answers.Add({"", false});  // Cancel on "Send these 2 changes to COM1?"
  ChooseMenuItem(form->LoadSettings1);
  ASSERT_EQ(answers.Seen().size(), 2u);
  EXPECT_EQ(answers.Seen()[1].lines.back(), "Send these 2 changes to COM1?");
  EXPECT_EQ(Sent(), SettingReads);
  EXPECT_FALSE(fs::exists("journal.jsonl"));

  // Cancelling the file dialog reads nothing at all.
  answers.Add({});
  ChooseMenuItem(form->CompareWithFile1);
  EXPECT_EQ(answers.Seen().size(), 3u);
  EXPECT_EQ(Sent(), Commands{});
}

TEST_F(SettingsMenuTest, AFileTooLongToBeASettingFileIsNotRead) {
  Connect();
  const std::string big = WriteFile("big.conf", std::string(1024 * 1024 + 1, '#'));
  answers.Add({big, true});
  answers.Add({});
  ChooseMenuItem(form->LoadSettings1);
  ASSERT_EQ(answers.Seen().size(), 2u);
  EXPECT_EQ(answers.Seen()[1].lines,
            std::vector<std::string>{big + " cannot be read: it is longer than a setting file "
                                           "can be (1 MiB). Nothing was sent."});
  EXPECT_EQ(Sent(), Commands{});
}

// A file with a bad line on every line is told as brennick-ctl tells it: the
// first few lines and a count of the rest, not a row for every line.
TEST_F(SettingsMenuTest, AFileOfBadLinesIsToldAsTheFirstFewAndACount) {
  Connect();
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "ch5=line\n";
  const std::string plan = WriteFile("bad-lines.conf", text);
  answers.Add({plan, true});
  answers.Add({});
  ChooseMenuItem(form->LoadSettings1);
  ASSERT_EQ(answers.Seen().size(), 2u);
  const std::vector<std::string>& lines = answers.Seen()[1].lines;
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "bad-lines.conf is not a setting file that can be used. Nothing was sent.");
  EXPECT_EQ(lines[1], "bad-lines.conf:1: unknown setting 'ch5'");
  EXPECT_EQ(lines[10], "bad-lines.conf:10: unknown setting 'ch5'");
  EXPECT_EQ(lines[11], "... and 4990 more refusals");
  EXPECT_EQ(Sent(), Commands{});
}

TEST_F(StubbornConsoleMenuTest, ASettingThatDoesNotTakeIsNamedInTheTerminalAndTheWindow) {
  Connect();
  const std::string plan = WriteFile("plan.conf", "ch3=analog\ntally=pulsed\n");
  answers.Add({plan, true});
  answers.Add({"", true});
  answers.Add({});
  ChooseMenuItem(form->LoadSettings1);
  ASSERT_EQ(answers.Seen().size(), 3u);
  EXPECT_EQ(answers.Seen()[2].lines,
            (std::vector<std::string>{"1 setting did not take:", "Channel 3\tDigital 1\tAnalog"}));
  Commands sent = Sent();
  EXPECT_EQ(Commands(sent.begin() + 7, sent.end() - 7), (Commands{"AB 03A!", "TC -!"}));
  std::vector<std::string> lines = MemoLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Load Settings: Channel 3 did not take: it reads Digital 1, not Analog"),
            lines.end());
  EXPECT_EQ(form->rgChan3AD->ItemIndex, 1) << "the groups show what was read back";
  EXPECT_EQ(form->rgTally->ItemIndex, 0);
}

TEST_F(SettingsMenuTest, TheFileDialogsOpenOnTheFileUsedLast) {
  Connect();
  fs::create_directory("studio3");
  const std::string saved = (fs::current_path() / "studio3" / "morning.conf").string();
  answers.Add({saved, true});
  ChooseMenuItem(form->SaveSettings1);
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(answers.Seen()[0].lines[0], Folder()) << "at first: the working directory";
  answers.Add({saved, true});
  answers.Add({});
  ChooseMenuItem(form->CompareWithFile1);
  ASSERT_EQ(answers.Seen().size(), 3u);
  EXPECT_EQ(answers.Seen()[1].lines[0], (fs::current_path() / "studio3").string());
  EXPECT_EQ(answers.Seen()[2].lines,
            std::vector<std::string>{"The console is set as the file says"});
}

// A choice made while a register read waits for its reply opens nothing
// until that read is over; the supervisor's next step runs it.
TEST_F(SettingsMenuTest, AChoiceDuringARegisterReadWaitsForIt) {
  Connect();
  console.Console().SetMisbehaviour([] {
    sim::Misbehaviour slow;
    slow.reply_delay_ms = 100;
    return slow;
  }());
  bool chosenDuringRead = false;
  QTimer::singleShot(30, [&] {
    chosenDuringRead = ReadWaiting();
    ChooseMenuItem(form->CompareWithFile1);
  });
  answers.Add({});
  form->RefreshSettings();
  EXPECT_TRUE(chosenDuringRead);
  EXPECT_TRUE(answers.Seen().empty()) << "no dialog inside the read";
  form->Timer1Timer(form->Timer1);
  ASSERT_EQ(answers.Seen().size(), 1u);
  EXPECT_EQ(answers.Seen()[0].title, "Compare with File");
}

// Save writes the file whole, as brennick-ctl backup does: a file that is
// there keeps its permissions, and a link, a FIFO or a device in its place is
// refused, even once "replace?" was answered Yes, and left as it was.
TEST_F(SettingsMenuTest, SaveKeepsTheFilesModeAndRefusesALinkAFifoOrADevice) {
  Connect();
  const std::string kept = WriteFile("save-private.conf", "old\n");
  ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
  ReplaceAnswers replace;
  answers.Add({kept, true});
  ChooseMenuItem(form->SaveSettings1);
  EXPECT_EQ(replace.Asked(), 1);
  EXPECT_EQ(ReadFile(kept).rfind("# Brennick Console Setup: settings of COM1", 0), 0u);
  struct stat status;
  ASSERT_EQ(stat(kept.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u) << "the file's own mode, not the umask's";

  const std::string target = WriteFile("save-precious.txt", "keep me\n");
  struct Refused {
    std::string path;
    std::string why;
  };
  const std::string device = (fs::current_path() / "save-device.conf").string();
  std::vector<Refused> refused = {
      {(fs::current_path() / "save-link.conf").string(),
       "it is a symbolic link, which is not followed"},
      {(fs::current_path() / "save-pipe.conf").string(), "not a regular file"},
  };
  for (const std::string& path : {refused[0].path, refused[1].path, device}) fs::remove(path);
  fs::create_symlink(target, refused[0].path);
  ASSERT_EQ(mkfifo(refused[1].path.c_str(), 0600), 0);
  const bool deviceMade = mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
  if (deviceMade) refused.push_back({device, "not a regular file"});
  for (const Refused& r : refused) {
    answers.Add({r.path, true});
    answers.Add({});
    const int asked = replace.Asked();
    ChooseMenuItem(form->SaveSettings1);
    EXPECT_EQ(replace.Asked(), asked + 1) << r.path;
    EXPECT_EQ(answers.Unused(), 0u) << r.path;
    ASSERT_FALSE(answers.Seen().empty());
    EXPECT_EQ(answers.Seen().back().lines,
              std::vector<std::string>{r.path + " could not be written: " + r.why + "."});
  }
  EXPECT_TRUE(fs::is_symlink(refused[0].path));
  EXPECT_EQ(ReadFile(target), "keep me\n");
  EXPECT_TRUE(fs::is_fifo(refused[1].path));
  if (!deviceMade) GTEST_SKIP() << "a device node can be made only by root";
  EXPECT_TRUE(fs::is_character_file(device));
}

// A FIFO chosen as the file to load is refused at once: the window never
// waits for a writer. Should the read wait, a writer comes after a while to
// let it go, and the test fails rather than hangs.
TEST_F(SettingsMenuTest, AFifoInASettingFilesPlaceIsRefusedByLoadAtOnce) {
  Connect();
  const std::string fifo = (fs::current_path() / "load-fifo.conf").string();
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::mutex mutex;
  std::condition_variable done;
  bool loaded = false;
  std::atomic<bool> letGo{false};
  std::thread writer([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (done.wait_for(lock, 5s, [&] { return loaded; })) return;
    letGo = true;
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  });
  answers.Add({fifo, true});
  answers.Add({});
  ChooseMenuItem(form->LoadSettings1);
  {
    std::lock_guard<std::mutex> lock(mutex);
    loaded = true;
  }
  done.notify_one();
  writer.join();
  EXPECT_FALSE(letGo) << "Load waited for a writer to the FIFO";
  ASSERT_EQ(answers.Seen().size(), 2u);
  EXPECT_EQ(answers.Seen()[1].lines,
            std::vector<std::string>{fifo + " cannot be read: it is not a regular file. Nothing "
                                            "was sent."});
  EXPECT_EQ(Sent(), Commands{});
}
