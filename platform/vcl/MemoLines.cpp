#include "platform/vcl/MemoLines.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "platform/vcl/MemoBound.h"
#include "platform/vcl/QtText.h"

namespace {

// The document always ends in a block; when the text ends with a line break
// that block is empty, and it is no line of the list.
bool EndsInEmptyBlock(const QTextDocument* document) { return document->lastBlock().length() == 1; }

}  // namespace

MemoLines::MemoLines(QPlainTextEdit* edit) : edit_(edit) {
  CountAllIfWrappingChanged();
  QObject::connect(edit_->document(), &QTextDocument::contentsChange, edit_,
                   [this](int from, int, int added) { CountChangedLines(from, added); });
}

int MemoLines::GetCount() const {
  CountLinesAtShownWidth();
  const QTextDocument* document = edit_->document();
  int count = document->lineCount();
  if (EndsInEmptyBlock(document)) count -= document->lastBlock().lineCount();
  return count;
}

String MemoLines::Get(int index) const {
  if (index < 0 || index >= GetCount()) return String();
  QTextBlock block = edit_->document()->findBlockByLineNumber(index);
  const QString text = block.text();
  auto pieces = breaker_.Pieces(text, counted_);
  size_t piece = static_cast<size_t>(index - block.firstLineNumber());
  if (piece >= pieces.size()) return String();
  return FromQt(text.mid(pieces[piece].first, pieces[piece].second));
}

void MemoLines::Add(const String& text) {
  if (pending_.isEmpty() && !EndsInEmptyBlock(edit_->document())) pending_ += QLatin1Char('\n');
  pending_ += ToQt(text);
  pending_ += QLatin1Char('\n');
  if (updating_ == 0) ShowPending();
}

void MemoLines::Clear() {
  pending_.clear();
  edit_->clear();
}

void MemoLines::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0) ShowPending();
}

void MemoLines::SetMaxLines(int maxLines) {
  maxLines_ = maxLines;
  DropOldestLines();
}

// Inserts the gathered lines at the end in one piece and keeps the caret,
// and so the view, on the last of them.
void MemoLines::ShowPending() {
  if (pending_.isEmpty()) return;
  QTextCursor cursor(edit_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(pending_);
  pending_.clear();
  DropOldestLines();
  cursor.movePosition(QTextCursor::End);
  edit_->setTextCursor(cursor);
  edit_->ensureCursorVisible();
}

void MemoLines::DropOldestLines() {
  QTextDocument* document = edit_->document();
  int lines = document->blockCount() - (EndsInEmptyBlock(document) ? 1 : 0);
  int drop = OldestLinesToDrop(lines, maxLines_);
  if (drop == 0) return;
  QTextCursor cursor(document);
  cursor.setPosition(document->findBlockByNumber(drop).position(), QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

void MemoLines::LayOutAtShownWidth() const {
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

// Runs as the document reports a change, before its own layout hears of
// it: the blocks that the change touched are counted again.
void MemoLines::CountChangedLines(int from, int added) {
  if (CountAllIfWrappingChanged()) return;
  QTextDocument* document = edit_->document();
  QTextBlock first = document->findBlock(from);
  QTextBlock last = document->findBlock(std::min(from + added, document->characterCount() - 1));
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    CountLines(block);
    if (block == last) break;
  }
}

void MemoLines::CountLinesAtShownWidth() const {
  LayOutAtShownWidth();
  CountAllIfWrappingChanged();
}

bool MemoLines::CountAllIfWrappingChanged() const {
  MemoWrapping now = MemoWrapping::Of(edit_);
  if (counts_valid_ && now == counted_) return false;
  counted_ = now;
  const QTextDocument* document = edit_->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    CountLines(block);
  counts_valid_ = true;
  return true;
}

void MemoLines::CountLines(QTextBlock block) const {
  block.setLineCount(block.isVisible() ? breaker_.LineCount(block.text(), counted_) : 0);
}
