// The memo: a plain multi-line edit box whose line list reads the lines as
// they are shown, wrapped at the memo's width.
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include "platform/vcl/Forms.h"
#include "platform/vcl/MemoLines.h"
#include "platform/vcl/NewWidget.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// The character that a key press types, as OnKeyPress sees it: printable
// characters, Enter as 13, Backspace as 8 and other control characters;
// 0 for keys that type nothing (arrows, Delete, function keys).
char TypedCharacter(const QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return 13;
  if (event->key() == Qt::Key_Backspace) return 8;
  const QString text = event->text();
  if (text.size() != 1 || text[0].unicode() >= 256 || text[0].unicode() == 0) return 0;
  return static_cast<char>(text[0].unicode());
}

// A key event that types `key` in place of the one pressed.
QKeyEvent KeyEventFor(char key) {
  const auto code = static_cast<unsigned char>(key);
  if (code == 13)
    return QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  if (code == 8)
    return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  return QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(code)));
}

class MemoEdit : public QPlainTextEdit {
 public:
  explicit MemoEdit(TMemo* owner) : owner_(owner) {}

  MemoLines* lines = nullptr;

 protected:
  // Both the memo's own resizes and its viewport's come here.
  void resizeEvent(QResizeEvent* event) override {
    QPlainTextEdit::resizeEvent(event);
    if (lines != nullptr && event->oldSize().width() != event->size().width())
      lines->WidthChanged();
  }

  void keyPressEvent(QKeyEvent* event) override {
    char key = TypedCharacter(event);
    if (key == 0 || !owner_->OnKeyPress) {
      QPlainTextEdit::keyPressEvent(event);
      return;
    }
    const char typed = key;
    bool handlerReturned = false;
    RunHandler(owner_, [&] {
      owner_->OnKeyPress(owner_, key);
      handlerReturned = true;
    });
    // A handler that failed leaves the key untaken, as one that cleared it.
    if (!handlerReturned || key == 0) {
      event->accept();
      return;
    }
    if (key == typed) {
      QPlainTextEdit::keyPressEvent(event);
      return;
    }
    QKeyEvent replacement = KeyEventFor(key);
    QPlainTextEdit::keyPressEvent(&replacement);
  }

 private:
  TMemo* owner_;
};

QPlainTextEdit* EditOf(QWidget* widget) { return static_cast<QPlainTextEdit*>(widget); }

}  // namespace

TMemo::TMemo(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<MemoEdit>(this)),
      Lines(nullptr),
      WordWrap([this] { return EditOf(widget_)->lineWrapMode() != QPlainTextEdit::NoWrap; },
               [this](const bool& wrap) {
                 EditOf(widget_)->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth
                                                       : QPlainTextEdit::NoWrap);
               }),
      ScrollBars(
          [this] {
            bool vertical = EditOf(widget_)->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
            bool horizontal = EditOf(widget_)->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
            if (vertical && horizontal) return ssBoth;
            if (vertical) return ssVertical;
            if (horizontal) return ssHorizontal;
            return ssNone;
          },
          [this](const TScrollStyle& style) {
            bool vertical = style == ssVertical || style == ssBoth;
            bool horizontal = style == ssHorizontal || style == ssBoth;
            EditOf(widget_)->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
            EditOf(widget_)->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
          }),
      ReadOnly([this] { return EditOf(widget_)->isReadOnly(); },
               [this](const bool& readOnly) { EditOf(widget_)->setReadOnly(readOnly); }),
      MaxLines([this] { return lines_->MaxLines(); },
               [this](const int& maxLines) { lines_->SetMaxLines(maxLines); }) {
  QPlainTextEdit* edit = EditOf(widget_);
  lines_ = std::make_unique<MemoLines>(edit);
  static_cast<MemoEdit*>(edit)->lines = lines_.get();
  Lines = lines_.get();
  InitColor(clWindow);
  edit->setFocusPolicy(Qt::StrongFocus);
  // Tab moves on to the next control, as in the class library's memo.
  edit->setTabChangesFocus(true);
  edit->setUndoRedoEnabled(false);
  edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  WordWrap = true;
  ScrollBars = ssNone;
  edit->resize(185, 89);
}

TMemo::~TMemo() = default;

void TMemo::Clear() { Lines->Clear(); }
