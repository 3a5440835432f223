// The application object: its forms, the message loop and the pump, and the
// standard error box for exceptions that escape event handlers.
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/vcl/CloseSignals.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MainThreadQueue.h"
#include "platform/vcl/QtApplication.h"
#include "platform/vcl/QtText.h"

// Exists from program start; the program never destroys it.
TApplication* Application = new TApplication;

struct TApplication::Impl {
  std::vector<TForm*> forms;
  TForm* mainForm = nullptr;
  bool terminated = false;
  bool signalsInstalled = false;
};

TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  EnsureQtApplication();
  if (!impl_->signalsInstalled) {
    impl_->signalsInstalled = true;
    InstallCloseSignals();
  }
}

void TApplication::AddForm(TForm* form) {
  EnsureQtApplication();
  impl_->forms.push_back(form);
  if (impl_->mainForm == nullptr) impl_->mainForm = form;
  form->DoCreate();
}

void TApplication::RemoveForm(TForm* form) {
  auto& forms = impl_->forms;
  forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
  if (impl_->mainForm == form) impl_->mainForm = nullptr;
}

void TApplication::Run() {
  EnsureQtApplication();
  if (impl_->mainForm != nullptr) {
    impl_->mainForm->Show();
    while (!impl_->terminated) HandleMessage();
  }
  // Each form runs OnDestroy while all its components still exist, then goes;
  // the last created goes first, the main form last.
  while (!impl_->forms.empty()) {
    TForm* form = impl_->forms.back();
    form->DoDestroy();
    delete form;  // leaves the list through RemoveForm
  }
}

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance() == nullptr || !IsMainThread()) return;
  MainThreadQueue::Instance().Serve();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  MainThreadQueue::Instance().Serve();
}

void TApplication::HandleMessage() {
  if (QCoreApplication::instance() == nullptr || !IsMainThread()) return;
  MainThreadQueue::Instance().Serve();
  // Sleeps in the event dispatcher until a window event, a timer, the wake
  // pipe (Synchronize, close signals) or a posted event needs the thread.
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  MainThreadQueue::Instance().Serve();
}

void TApplication::Terminate() { impl_->terminated = true; }

bool TApplication::Terminated() const { return impl_->terminated; }

void TApplication::ShowException(Exception* e) {
  if (OnException) {
    OnException(this, e);
    return;
  }
  EnsureQtApplication();
  QString message = ToQt(e->Message);
  if (!message.isEmpty() && !message.endsWith(QLatin1Char('.'))) message += QLatin1Char('.');
  QString title = ToQt(Title);
  if (title.isEmpty() && impl_->mainForm != nullptr) title = ToQt(impl_->mainForm->Caption);
  QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok,
                  impl_->mainForm != nullptr ? impl_->mainForm->Widget() : nullptr);
  box.exec();
}

void TApplication::HandleException(TObject* sender) {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  auto show = [&](Exception* e) {
    if (OnException) {
      OnException(sender, e);
    } else {
      ShowException(e);
    }
  };
  try {
    std::rethrow_exception(current);
  } catch (Exception& e) {
    show(&e);
  } catch (std::exception& e) {
    Exception wrapped{String(e.what())};
    show(&wrapped);
  } catch (...) {
    Exception unknown{String("Unknown exception")};
    show(&unknown);
  }
}

TForm* TApplication::MainForm() const { return impl_->mainForm; }

void RunHandler(TObject* sender, const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (...) {
    if (Application != nullptr) Application->HandleException(sender);
  }
}
