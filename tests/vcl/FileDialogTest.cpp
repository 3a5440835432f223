// The file dialog lists names and opens no file: not one it shows, and not a
// FIFO that another program swaps in for a file while the dialog is open.
// Opens are seen from outside (inotify's open events on the folder shown,
// and a writer that finds a reader waiting at a FIFO), and the message loop
// must keep going all the while.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/vcl/Dialogs.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const int SwappedFifos = 8;

// A folder of the test's own, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string name = (fs::temp_directory_path() / "brennick-file-dialog-XXXXXX").string();
    path_ = mkdtemp(name.data()) != nullptr ? name : std::string();
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Puts a FIFO and a regular file in turn at one name, as fast as it can,
// linking them from another folder: it opens nothing in the folder shown,
// and a reader waiting at one of the FIFOs can be let go by its own name.
class Swapper {
 public:
  Swapper(const TempFolder& folder, const std::string& shown) : folder_(folder), shown_(shown) {
    for (int i = 0; i < SwappedFifos; ++i) mkfifo(Fifo(i).c_str(), 0600);
    std::ofstream(File()) << "ch1=mic\n";
    thread_ = std::thread([this] { Run(); });
  }
  ~Swapper() {
    stop_ = true;
    thread_.join();
  }
  std::string Fifo(int i) const { return folder_ / ("kept/fifo" + std::to_string(i)); }
  std::string File() const { return folder_ / "kept/file"; }
  long Swaps() const { return swaps_; }

 private:
  void Run() {
    const std::string target = shown_ + "/plan";
    const std::string next = shown_ + "/.next";
    for (long i = 0; !stop_; ++i) {
      const std::string put = i % 2 == 0 ? Fifo(static_cast<int>(i / 2 % SwappedFifos)) : File();
      unlink(next.c_str());
      if (link(put.c_str(), next.c_str()) == 0) rename(next.c_str(), target.c_str());
      swaps_ = i + 1;
    }
  }

  const TempFolder& folder_;
  std::string shown_;
  std::atomic<bool> stop_{false};
  std::atomic<long> swaps_{0};
  std::thread thread_;
};

// Lets go a reader that waits at a FIFO, as a writer's open does; counts
// the FIFOs that had one.
int LetGoReaders(const Swapper& swapper) {
  int readers = 0;
  for (int i = 0; i < SwappedFifos; ++i) {
    const int fd = open(swapper.Fifo(i).c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      ++readers;
      close(fd);
    }
  }
  return readers;
}

// The names of the folder's entries that were opened since the last look.
std::set<std::string> OpenedNames(int inotify) {
  std::set<std::string> names;
  alignas(inotify_event) char buffer[4096];
  pollfd ready{inotify, POLLIN, 0};
  while (poll(&ready, 1, 0) == 1) {
    const ssize_t length = read(inotify, buffer, sizeof buffer);
    if (length <= 0) break;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && (event->mask & IN_OPEN) != 0) names.insert(event->name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return names;
}

// The dialog has looked at the folder's regular files: each has its type.
// (A FIFO is no file the dialog lists.)
bool FilesLookedAt(QFileDialog* dialog, const std::string& folder) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (model == nullptr) return false;
  for (const char* name : {"notes", "studio3.conf"}) {
    const QModelIndex file = model->index(QString::fromStdString(folder + "/" + name));
    if (!file.isValid() || model->type(file).isEmpty()) return false;
  }
  return true;
}

TEST(FileDialogTest, ListsTheFolderWithoutOpeningAFileOrWaitingAtAFifo) {
  TempFolder folder;
  const std::string shown = folder / "shown";
  fs::create_directory(shown);
  fs::create_directory(folder / "kept");
  std::ofstream(shown + "/notes") << "ch1=mic\n";
  std::ofstream(shown + "/studio3.conf") << "ch1=mic\n";
  ASSERT_EQ(mkfifo((shown + "/pipe").c_str(), 0600), 0);
  const int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(inotify, 0);
  ASSERT_GE(inotify_add_watch(inotify, shown.c_str(), IN_OPEN), 0);
  std::set<std::string> opened;

  Swapper swapper(folder, shown);
  // Should the window wait at a FIFO, a writer comes after a while to let
  // it go, and the test fails rather than hangs.
  std::atomic<bool> executed{false};
  std::atomic<int> letGo{0};
  std::thread rescuer([&] {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!executed && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    while (!executed) {
      letGo += LetGoReaders(swapper);
      std::this_thread::sleep_for(10ms);
    }
  });

  // The dialog stays open while the program swaps, until the files have
  // been looked at and a thousand swaps went by; meanwhile the message loop
  // must run on.
  const long swapsBefore = swapper.Swaps();
  int ticks = 0, readersSeen = 0;
  bool looked = false;
  QTimer looker;
  looker.setInterval(10);
  QObject::connect(&looker, &QTimer::timeout, [&] {
    ++ticks;
    for (const std::string& name : OpenedNames(inotify)) opened.insert(name);
    readersSeen += LetGoReaders(swapper);
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    looked = looked || FilesLookedAt(dialog, shown);
    if (looked && swapper.Swaps() > swapsBefore + 1000) dialog->reject();
  });
  looker.start();
  TOpenDialog dialog(nullptr);
  dialog.Filter = "All files (*)|*";
  dialog.InitialDir = shown.c_str();
  dialog.FileName = (shown + "/plan").c_str();
  EXPECT_FALSE(dialog.Execute());
  executed = true;
  rescuer.join();
  looker.stop();
  for (const std::string& name : OpenedNames(inotify)) opened.insert(name);
  close(inotify);

  EXPECT_TRUE(looked);
  EXPECT_EQ(letGo, 0) << "the window waited at a FIFO until a writer came";
  EXPECT_EQ(readersSeen, 0) << "the dialog waited at a FIFO behind the window";
  EXPECT_EQ(opened, std::set<std::string>{}) << "the dialog opened files it only showed";
  EXPECT_GT(ticks, 0);
}

}  // namespace
