// Forms and the application object with its message loop.
#pragma once

#include <functional>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"

enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };

// A top-level window. Its components are created in the derived class's
// constructor; `OnCreate` runs once they all exist (CreateForm runs it), and
// `OnDestroy` runs before any of them is destroyed (the application runs it
// when it destroys its forms at the end of Run).
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  Property<String> Caption;
  // The outer size, with border, caption and menu bar.
  // Width and Height of TControl set the same outer size.
  Property<int> ClientWidth;
  Property<int> ClientHeight;
  Property<TPosition> Position;
  Property<TMainMenu*> Menu;
  // bsDialog: a dialog's frame, of a fixed size, without minimise and
  // maximise boxes. bsSizeable, the default, is a main window's.
  Property<TFormBorderStyle> BorderStyle;
  // Setting it while the form is shown modally ends ShowModal with it.
  Property<TModalResult> ModalResult;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

  void Show();
  // Shows the form over the main form, whose window takes no input
  // meanwhile, and runs the message loop (timers and threads' calls
  // included) until ModalResult is set, the form is closed (mrCancel) or
  // the application ends (mrCancel). Hides the form and returns the result.
  TModalResult ShowModal();
  // Closes the window as its close box does; closing the main form ends Run.
  void Close();
  QWidget* ClientWidget() const override;

 protected:
  void ApplyBounds(int left, int top, int width, int height) override;
  void ReadBounds(int& left, int& top, int& width, int& height) const override;
  void ApplyVisible(bool visible) override;
  bool ReadVisible() const override;

 private:
  friend class TApplication;
  void DoCreate();
  void DoDestroy();
  // Moves the focus to the next (or previous) tab stop of the window.
  void MoveFocus(bool forward);
  void FocusFirstTabStop();
  void LayOutClientArea();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  void Initialize();
  // Creates a form; the first one created becomes the main form.
  template <typename FormClass, typename Pointer>
  void CreateForm(Pointer** reference) {
    auto* form = new FormClass(this);
    *reference = form;
    AddForm(form);
  }
  // Shows the main form and runs the message loop until it is closed; then
  // destroys the forms (OnDestroy first, then their components).
  void Run();
  // Dispatches every waiting event, timer tick and Synchronize call, then
  // returns.
  void ProcessMessages();
  // Sleeps until an event, a timer tick or a Synchronize call arrives, and
  // dispatches it. Costs no processor time while nothing happens.
  void HandleMessage();
  void Terminate();
  bool Terminated() const;

  // The standard error box, or OnException when one is set.
  void ShowException(Exception* e);
  // Called for an exception that escapes an event handler.
  void HandleException(TObject* sender);
  std::function<void(TObject* Sender, Exception* E)> OnException;

  TForm* MainForm() const;
  String Title;

 private:
  friend class TForm;
  void AddForm(TForm* form);
  // A form being destroyed leaves the application's list.
  void RemoveForm(TForm* form);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

extern TApplication* Application;

// Runs an event handler as the class library does: an Exception that escapes
// it goes to Application->HandleException and the program goes on.
void RunHandler(TObject* sender, const std::function<void()>& handler);
