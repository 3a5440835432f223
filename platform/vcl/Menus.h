// The main menu and its items.
#pragma once

#include "platform/vcl/Classes.h"

class QAction;
class QMenu;
class QMenuBar;

// A menu item: a command on the menu bar or in a submenu. "&" in the caption
// marks the mnemonic. Items with sub-items open a submenu, and their OnClick
// runs as it opens.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  Property<String> Caption;
  Property<bool> Checked;
  TNotifyEvent OnClick;

  void Add(TMenuItem* item);
  int Count() const;
  TMenuItem* Items(int index) const;
  // Runs OnClick as a choice of the item does.
  void Click();
  // The item's action on its menu or menu bar, for tests and tools that
  // choose it.
  QAction* Action() const;

 private:
  friend class TMainMenu;
  friend class TForm;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;
  // The menu bar: its items are the bar's entries.
  TMenuItem* Items;

 private:
  friend class TForm;
  // Puts the menu's items on `bar` (null: on no bar).
  void ShowOn(QMenuBar* bar);
  std::unique_ptr<TMenuItem> root_;
};
