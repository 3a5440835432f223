// The combo box, editable (csDropDown) or a list to pick from
// (csDropDownList). OnChange runs once for every change of the text that the
// engineer makes, by typing or by picking an item; texts set from code run
// nothing.
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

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
    // Adding items leaves the text as it is, as in the class library; a
    // list to pick from keeps its choice, none at first.
    CodeChange change(state_);
    QString kept = combo_->currentText();
    int chosen = combo_->currentIndex();
    combo_->addItem(ToQt(text));
    if (combo_->isEditable())
      combo_->setEditText(kept);
    else
      combo_->setCurrentIndex(chosen);
  }

  void Clear() override {
    CodeChange change(state_);
    QString kept = combo_->currentText();
    combo_->clear();
    if (combo_->isEditable()) combo_->setEditText(kept);
  }

 private:
  QComboBox* combo_;
  ComboState* state_;
};

// The state lives with the widget, so the signal handlers never outlive it.
class ComboWidget : public QComboBox {
 public:
  ComboState state;

 protected:
  // A list to pick from shows a choice too long for its box cut short with
  // an ellipsis, as the class library's does; an edit box scrolls instead.
  void paintEvent(QPaintEvent* event) override {
    if (isEditable()) {
      QComboBox::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText =
        fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 4);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
};

ComboState* StateOf(QWidget* widget) { return &static_cast<ComboWidget*>(widget)->state; }

}  // namespace

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<ComboWidget>()),
      Style([this] { return ComboOf(widget_)->isEditable() ? csDropDown : csDropDownList; },
            [this](const TComboBoxStyle& style) {
              CodeChange change(StateOf(widget_));
              QComboBox* combo = ComboOf(widget_);
              combo->setEditable(style == csDropDown);
              if (style == csDropDown) {
                combo->setCompleter(nullptr);
              } else {
                combo->setCurrentIndex(-1);
              }
              StateOf(widget_)->lastText = combo->currentText();
            }),
      Text([this] { return FromQt(ComboOf(widget_)->currentText()); },
           [this](const String& text) {
             CodeChange change(StateOf(widget_));
             QComboBox* combo = ComboOf(widget_);
             // A list to pick from shows only its items: the text chooses one.
             if (combo->isEditable())
               combo->setEditText(ToQt(text));
             else
               combo->setCurrentIndex(
                   combo->findText(ToQt(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
             StateOf(widget_)->lastText = combo->currentText();
           }),
      Items(nullptr),
      ItemHeight(
          [this] { return ComboOf(widget_)->property("itemHeight").toInt(); },
          [this](const int& height) { ComboOf(widget_)->setProperty("itemHeight", height); }),
      ItemIndex(
          [this] {
            QComboBox* combo = ComboOf(widget_);
            if (!combo->isEditable()) return combo->currentIndex();
            return combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
          },
          [this](const int& index) {
            CodeChange change(StateOf(widget_));
            QComboBox* combo = ComboOf(widget_);
            if (index >= 0 && index < combo->count()) {
              combo->setCurrentIndex(index);
              combo->setEditText(combo->itemText(index));
            } else {
              if (!combo->isEditable()) combo->setCurrentIndex(-1);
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
  // A list to pick from has no edit text: its change is the choice of
  // another item.
  QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this, state, combo](int) {
    if (combo->isEditable() || state->codeChanges > 0 || combo->currentText() == state->lastText)
      return;
    state->lastText = combo->currentText();
    RunHandler(this, [this] {
      if (OnChange) OnChange(this);
    });
  });
}

TComboBox::~TComboBox() = default;
