// The memo: a plain multi-line edit box whose line list reads the lines as
// they are shown, wrapped at the memo's width.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <vector>

#include "platform/vcl/Forms.h"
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
  if (code == 13) return QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  if (code == 8) return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
  return QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(code)));
}

class MemoEdit : public QPlainTextEdit {
 public:
  explicit MemoEdit(TMemo* owner) : owner_(owner) {}

 protected:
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

// The memo's lines as shown. Wrapping depends on the memo's width, so the
// document is laid out at that width before the lines are read.
class MemoLines : public TStrings {
 public:
  explicit MemoLines(QPlainTextEdit* edit) : edit_(edit) {}

  int GetCount() const override { return static_cast<int>(ShownLines().size()); }

  // Like the class library's memo, a line that does not exist reads empty.
  String Get(int index) const override {
    std::vector<QString> lines = ShownLines();
    if (index < 0 || index >= static_cast<int>(lines.size())) return String();
    return FromQt(lines[static_cast<size_t>(index)]);
  }

  // Appends `text` as one new last line; the text then ends with a line
  // break, so typing goes on in a fresh line below it.
  void Add(const String& text) override {
    if (pending_.isEmpty() && !edit_->document()->lastBlock().text().isEmpty())
      pending_ += QLatin1Char('\n');
    pending_ += ToQt(text);
    pending_ += QLatin1Char('\n');
    if (updating_ == 0) ShowPending();
  }

  void Clear() override {
    pending_.clear();
    edit_->clear();
  }

  void BeginUpdate() override { ++updating_; }
  void EndUpdate() override {
    if (updating_ > 0 && --updating_ == 0) ShowPending();
  }

 private:
  // Inserts the gathered lines at the end in one piece and keeps the caret,
  // and so the view, on the last of them.
  void ShowPending() {
    if (pending_.isEmpty()) return;
    QTextCursor cursor(edit_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(pending_);
    pending_.clear();
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
  }

  void LayOutAtShownWidth() const {
    // A hidden memo keeps its resize pending until it is shown; deliver it
    // now, first to the memo, which places its viewport, then to the
    // viewport, whose width the document wraps at.
    for (QWidget* widget : {static_cast<QWidget*>(edit_), edit_->viewport()}) {
      if (!widget->testAttribute(Qt::WA_PendingResizeEvent)) continue;
      QResizeEvent resize(widget->size(), QSize());
      QCoreApplication::sendEvent(widget, &resize);
      widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
  }

  std::vector<QString> ShownLines() const {
    LayOutAtShownWidth();
    QTextDocument* document = edit_->document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    std::vector<QString> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      if (layout != nullptr) layout->ensureBlockLayout(block);
      const QString text = block.text();
      QTextLayout* blockLayout = block.layout();
      int count = blockLayout != nullptr ? blockLayout->lineCount() : 0;
      if (count == 0) {
        lines.push_back(text);
        continue;
      }
      for (int i = 0; i < count; ++i) {
        QTextLine line = blockLayout->lineAt(i);
        lines.push_back(text.mid(line.textStart(), line.textLength()));
      }
    }
    if (!lines.empty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
  }

  QPlainTextEdit* edit_;
  QString pending_;  // lines added since BeginUpdate, with their line breaks
  int updating_ = 0;
};

QPlainTextEdit* EditOf(QWidget* widget) { return static_cast<QPlainTextEdit*>(widget); }

}  // namespace

TMemo::TMemo(TComponent* AOwner)
    : TWinControl(AOwner, NewWidget<MemoEdit>(this)),
      Lines(nullptr),
      WordWrap([this] { return EditOf(widget_)->lineWrapMode() != QPlainTextEdit::NoWrap; },
               [this](const bool& wrap) {
                 EditOf(widget_)->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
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
            EditOf(widget_)->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            EditOf(widget_)->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
          }),
      ReadOnly([this] { return EditOf(widget_)->isReadOnly(); },
               [this](const bool& readOnly) { EditOf(widget_)->setReadOnly(readOnly); }) {
  QPlainTextEdit* edit = EditOf(widget_);
  lines_ = std::make_unique<MemoLines>(edit);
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
