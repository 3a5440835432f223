// The program's main window run in-process, its link open to a stand-in
// console, for the benchmarks that time the program's own paths.
#pragma once

#include <string>

#include "window/MainWindow.h"

// Sets up the class library once, on the offscreen platform unless another
// is chosen, in a fresh working directory so that no port setting file is
// read or left behind.
void StartApplication();

class BenchWindow {
 public:
  // Shows the window and opens COM1, pointed at `device`, as the link
  // supervisor's connect does (echo off), without reading anything.
  explicit BenchWindow(const std::string& device);
  ~BenchWindow();
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  bool Connected() const { return connected_; }
  TForm1* Form() const { return form_; }

 private:
  TForm1* form_ = nullptr;
  bool connected_ = false;
};
