// The main menu on QMenuBar. Every item is a QAction: an item with sub-items
// carries a QMenu, an item without one is a command, on the menu bar too.
// The check mark is the item's own: choosing an item never ticks it, its
// handler does, as with the class library's menu items. An item with a
// submenu runs its OnClick when the submenu opens.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/QtApplication.h"
#include "platform/vcl/QtText.h"

struct TMenuItem::Impl {
  std::unique_ptr<QAction> action;
  std::unique_ptr<QMenu> menu;
  // The menu bar that shows this item's sub-items; only for a main menu's
  // root item.
  QPointer<QMenuBar> bar;
  TMenuItem* parent = nullptr;
  std::vector<TMenuItem*> items;
  bool checked = false;
};

TMenuItem::TMenuItem(TComponent* AOwner)
    : TComponent(AOwner),
      Caption([this] { return FromQt(impl_->action->text()); },
              [this](const String& text) {
                impl_->action->setText(ToQt(text));
                // "-" makes the item a separator line, as in the class library.
                impl_->action->setSeparator(text == String("-"));
                if (impl_->menu) impl_->menu->setTitle(ToQt(text));
              }),
      Checked([this] { return impl_->checked; },
              [this](const bool& checked) {
                impl_->checked = checked;
                impl_->action->setChecked(checked);
              }) {
  EnsureQtApplication();
  impl_ = std::make_unique<Impl>();
  impl_->action = std::make_unique<QAction>();
  impl_->action->setCheckable(true);
  QObject::connect(impl_->action.get(), &QAction::triggered, impl_->action.get(), [this] {
    // Qt ticks a checkable action when it is chosen; the item keeps its own.
    impl_->action->setChecked(impl_->checked);
    if (!impl_->items.empty()) return;
    RunHandler(this, [this] {
      if (OnClick) OnClick(this);
    });
  });
}

TMenuItem::~TMenuItem() {
  for (TMenuItem* item : impl_->items) item->impl_->parent = nullptr;
  if (impl_->parent != nullptr) {
    auto& siblings = impl_->parent->impl_->items;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // Destroying the action takes it off every menu and bar that shows it.
}

void TMenuItem::Add(TMenuItem* item) {
  if (item == nullptr || item->impl_->parent == this) return;
  item->impl_->parent = this;
  impl_->items.push_back(item);
  QAction* action = item->impl_->action.get();
  if (impl_->bar) {
    impl_->bar->addAction(action);
    return;
  }
  if (!impl_->menu) {
    impl_->menu = std::make_unique<QMenu>();
    impl_->menu->setTitle(impl_->action->text());
    impl_->action->setMenu(impl_->menu.get());
    // The OnClick of an item with a submenu runs as the submenu opens, so its
    // handler can make the items up to date before they are seen.
    QObject::connect(impl_->menu.get(), &QMenu::aboutToShow, impl_->action.get(), [this] {
      RunHandler(this, [this] {
        if (OnClick) OnClick(this);
      });
    });
  }
  impl_->menu->addAction(action);
}

int TMenuItem::Count() const { return static_cast<int>(impl_->items.size()); }

TMenuItem* TMenuItem::Items(int index) const { return impl_->items.at(static_cast<size_t>(index)); }

QAction* TMenuItem::Action() const { return impl_->action.get(); }

void TMenuItem::Click() {
  // Called from code: an exception goes to the caller.
  if (OnClick) OnClick(this);
}

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), Items(nullptr) {
  root_ = std::make_unique<TMenuItem>(nullptr);
  Items = root_.get();
}

TMainMenu::~TMainMenu() = default;

void TMainMenu::ShowOn(QMenuBar* bar) {
  TMenuItem::Impl* root = root_->impl_.get();
  if (root->bar && root->bar != bar) {
    for (TMenuItem* item : root->items) root->bar->removeAction(item->impl_->action.get());
  }
  root->bar = bar;
  if (bar == nullptr) return;
  for (TMenuItem* item : root->items) bar->addAction(item->impl_->action.get());
}
