// Brennick Console Setup: creates the main window and runs it until the
// engineer closes it. The command line is not looked at.
#include "platform/vcl/vcl.h"
#include "window/MainWindow.h"

int main() {
  try {
    Application->Initialize();
    Application->CreateForm<TForm1>(&Form1);
    Application->Run();
  } catch (Exception& e) {
    Application->ShowException(&e);
  }
  return 0;
}
