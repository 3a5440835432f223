// The editable combo box. OnChange runs once for every change of the text
// that the engineer makes, by typing or by picking an item; texts set from
// code run nothing.
#include <QComboBox>
#include <QLineEdit>

#include "platform/vcl/Forms.h"
#include "platform/vcl/NewWidget.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/StdCtrls.h"

namespace {

QComboBox* ComboOf(QWidget* widget) { return static_cast<QComboBox*>(widget); }

// Qt reports a change of the edit text through several signals, and changes
// it itself when the first item is added; this keeps the text that OnChange
// last saw and whether code is changing it.
struct ComboState {
  QString lastText;
  int codeChanges = 0;
};

class CodeChange {
 public:
  explicit CodeChange(ComboState* state) : state_(state) { ++state_->codeChanges; }
  ~CodeChange() { --state_->codeChanges; }
  CodeChange(const CodeChange&) = delete;
  CodeChange& operator=(const CodeChange&) = delete;

 private:
  ComboState* state_;
};

class ComboItems : public TStrings {
 public:
  ComboItems(QComboBox* combo, ComboState* state) : combo_(combo), state_(state) {}

  int GetCount() const override { return combo_->count(); }
  String Get(int index) const override { return FromQt(combo_->itemText(index)); }

  void Add(const String& text) override {
    // Adding items leaves the text as it is, as in the class library.
    CodeChange change(state_);
    QString kept = combo_->currentText();
    combo_->addItem(ToQt(text));
    combo_->setEditText(kept);
  }

  void Clear() override {
    CodeChange change(state_);
    QString kept = combo_->currentText();
    combo_->clear();
    combo_->setEditText(kept);
  }

 private:
  QComboBox* combo_;
  ComboState* state_;
};

// The state lives with the widget, so the signal handlers never outlive it.
class ComboWidget : public QComboBox {
 public:
  ComboState state;
};

ComboState* StateOf(QWidget* widget) { return &static_cast<ComboWidget*>(widget)->state; }

}  // namespace

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<ComboWidget>()),
      Text([this] { return FromQt(ComboOf(widget_)->currentText()); },
           [this](const String& text) {
             CodeChange change(StateOf(widget_));
             ComboOf(widget_)->setEditText(ToQt(text));
             StateOf(widget_)->lastText = ComboOf(widget_)->currentText();
           }),
      Items(nullptr),
      ItemHeight([this] { return ComboOf(widget_)->property("itemHeight").toInt(); },
                 [this](const int& height) { ComboOf(widget_)->setProperty("itemHeight", height); }),
      ItemIndex(
          [this] {
            QComboBox* combo = ComboOf(widget_);
            return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
          },
          [this](const int& index) {
            CodeChange change(StateOf(widget_));
            QComboBox* combo = ComboOf(widget_);
            if (index >= 0 && index < combo->count()) {
              combo->setCurrentIndex(index);
              combo->setEditText(combo->itemText(index));
            } else {
              combo->setEditText(QString());
            }
            StateOf(widget_)->lastText = combo->currentText();
          }) {
  QComboBox* combo = ComboOf(widget_);
  ComboState* state = StateOf(widget_);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The class library's combo box neither completes typed text nor keeps a
  // selection: Enter leaves the text as typed.
  combo->setCompleter(nullptr);
  combo->setFocusPolicy(Qt::StrongFocus);
  combo->setProperty("itemHeight", 13);
  combo->resize(145, 21);
  InitColor(clWindow);

  items_ = std::make_unique<ComboItems>(combo, state);
  Items = items_.get();

  QObject::connect(combo, &QComboBox::editTextChanged, combo, [this, state](const QString& text) {
    if (state->codeChanges > 0 || text == state->lastText) return;
    state->lastText = text;
    RunHandler(this, [this] {
      if (OnChange) OnChange(this);
    });
  });
}

TComboBox::~TComboBox() = default;
