#include "platform/vcl/MemoLineBreaker.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <climits>

// The edit box gives its document the width of its viewport to wrap at.
MemoWrapping MemoWrapping::Of(const QPlainTextEdit* edit) {
  const QTextDocument* document = edit->document();
  MemoWrapping wrapping;
  wrapping.width = edit->viewport()->width();
  wrapping.margin = document->documentMargin();
  wrapping.font = document->defaultFont();
  wrapping.option = document->defaultTextOption();
  return wrapping;
}

bool MemoWrapping::operator==(const MemoWrapping& other) const {
  return width == other.width && margin == other.margin && font == other.font &&
         option.wrapMode() == other.option.wrapMode() && option.flags() == other.option.flags() &&
         option.tabStopDistance() == other.option.tabStopDistance() &&
         option.tabs() == other.option.tabs();
}

// The same steps as the plain text layout of the memo's document takes for
// each of its blocks: the document's text option, the width less the margin
// on either side, line after line until the text is used up.
template <typename PerLine>
void MemoLineBreaker::Break(const QString& text, const MemoWrapping& wrapping, PerLine perLine) {
  if (fresh_ || set_.font != wrapping.font) layout_.setFont(wrapping.font);
  if (fresh_ || set_ != wrapping) layout_.setTextOption(wrapping.option);
  set_ = wrapping;
  fresh_ = false;

  qreal available = wrapping.width > 0 ? wrapping.width : qreal(INT_MAX);
  available -= 2 * wrapping.margin;
  if (wrapping.option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
    available -= QFontMetricsF(wrapping.font).horizontalAdvance(QChar(0x21B5));
  layout_.setText(text);
  layout_.beginLayout();
  for (;;) {
    QTextLine line = layout_.createLine();
    if (!line.isValid()) break;
    line.setLeadingIncluded(true);
    line.setLineWidth(available);
    perLine(line);
  }
  layout_.endLayout();
}

std::vector<std::pair<int, int>> MemoLineBreaker::Pieces(const QString& text,
                                                         const MemoWrapping& wrapping) {
  std::vector<std::pair<int, int>> pieces;
  Break(text, wrapping,
        [&](const QTextLine& line) { pieces.emplace_back(line.textStart(), line.textLength()); });
  if (pieces.empty()) pieces.emplace_back(0, 0);
  return pieces;
}

int MemoLineBreaker::LineCount(const QString& text, const MemoWrapping& wrapping) {
  int count = 0;
  Break(text, wrapping, [&](const QTextLine&) { ++count; });
  return count > 0 ? count : 1;
}
