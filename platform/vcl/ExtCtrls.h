// Radio group, panel and timer.
#pragma once

#include "platform/vcl/Controls.h"

// A framed group of radio buttons with its caption on the frame. `OnClick`
// runs once whenever the selected item changes (click, arrow key or code),
// after the new index is in place; setting the index it has runs nothing; an
// index beyond the last item selects the last. -1: nothing selected, and Tab
// passes the group by.
class TRadioGroup : public TWinControl {
 public:
  explicit TRadioGroup(TComponent* AOwner);
  ~TRadioGroup() override;
  Property<String> Caption;
  TStrings* Items;
  Property<int> Columns;
  Property<int> ItemIndex;
  TNotifyEvent OnClick;

  // The radio button of an item, for tests and tools that click it.
  QWidget* ButtonWidget(int index) const;

 protected:
  QWidget* FocusWidget() const override;
  void CollectTabStops(std::vector<QWidget*>& stops) const override;

 private:
  std::unique_ptr<TStrings> items_;
};

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner);
  Property<String> Caption;
};

// A window timer on the main thread. Setting `Interval` to the value it has
// leaves the running count alone; another value restarts it.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  Property<unsigned> Interval;
  Property<bool> Enabled;
  TNotifyEvent OnTimer;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
