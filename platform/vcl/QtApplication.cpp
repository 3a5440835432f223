// Creation of the QApplication. The program ignores its arguments, so the
// application gets a fixed program name instead of the real command line.
#include "platform/vcl/QtApplication.h"

#include <QApplication>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/vcl/ClassicLook.h"
#include "platform/vcl/WakePipe.h"

namespace {

std::atomic<bool> mainThreadKnown{false};
std::thread::id mainThreadId;

}  // namespace

void EnsureQtApplication() {
  if (QApplication::instance() != nullptr) return;

  static int argc = 1;
  static char programName[] = "brennick-console-setup";
  static char* argv[] = {programName, nullptr};

  // With no display to show on (a build machine listing tests, a service),
  // windows are drawn offscreen rather than the program failing to start.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }

  mainThreadId = std::this_thread::get_id();
  mainThreadKnown.store(true, std::memory_order_release);

  // The QApplication lives until the process ends: forms and timers may be
  // released by static destructors after main returns.
  auto* app = new QApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
  ApplyClassicLook();
  OpenWakePipe();
}

bool IsMainThread() {
  if (!mainThreadKnown.load(std::memory_order_acquire)) return true;
  return std::this_thread::get_id() == mainThreadId;
}
