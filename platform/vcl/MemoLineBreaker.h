// Where the memo's text breaks into shown lines. The memo's document lays out
// each line as it paints it; this does the same arithmetic on its own
// layout, so that lines can be counted and read without keeping a layout for
// every line of a long memo.
#pragma once

#include <QFont>
#include <QTextLayout>
#include <QTextOption>

#include <utility>
#include <vector>

class QPlainTextEdit;

// What the breaks depend on: a change of any of these moves them.
struct MemoWrapping {
  qreal width = 0;  // the width the document wraps at; 0 or less: no limit
  qreal margin = 0;
  QFont font;
  QTextOption option;

  static MemoWrapping Of(const QPlainTextEdit* edit);
  bool operator==(const MemoWrapping& other) const;
  bool operator!=(const MemoWrapping& other) const { return !(*this == other); }
};

class MemoLineBreaker {
 public:
  // Start and length of each shown line of `text`; an empty text is one
  // empty line.
  std::vector<std::pair<int, int>> Pieces(const QString& text, const MemoWrapping& wrapping);
  int LineCount(const QString& text, const MemoWrapping& wrapping);

 private:
  template <typename PerLine>
  void Break(const QString& text, const MemoWrapping& wrapping, PerLine perLine);

  QTextLayout layout_;
  MemoWrapping set_;  // what layout_ was given last
  bool fresh_ = true;
};
