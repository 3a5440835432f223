// The memo's line list: the lines as the memo shows them, wrapped at its
// width and without a final empty line, counted and read at the same cost
// whatever the memo holds; and the memo's bound on the lines it keeps.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>

#include "platform/vcl/Classes.h"
#include "platform/vcl/MemoLineBreaker.h"

class MemoLines : public TStrings {
 public:
  explicit MemoLines(QPlainTextEdit* edit);

  int GetCount() const override;
  // Like the class library's memo, a line that does not exist reads empty.
  String Get(int index) const override;
  // Appends `text` as one new last line; the text then ends with a line
  // break, so typing goes on in a fresh line below it.
  void Add(const String& text) override;
  void Clear() override;
  void BeginUpdate() override { ++updating_; }
  void EndUpdate() override;

  // The newest lines kept, counted as added (a line that wraps counts once);
  // 0 keeps every line.
  int MaxLines() const { return maxLines_; }
  void SetMaxLines(int maxLines);

  // The memo's document lays out every block afresh when the width changes,
  // and forgets their counts: they are counted again at the next change or
  // use of the list.
  void WidthChanged() { counts_valid_ = false; }

 private:
  void ShowPending();
  void DropOldestLines();
  void LayOutAtShownWidth() const;
  void CountChangedLines(int from, int added);
  void CountLinesAtShownWidth() const;
  // Counts every block again when the wrapping is not the one counted at;
  // true when it did.
  bool CountAllIfWrappingChanged() const;
  void CountLines(QTextBlock block) const;

  QPlainTextEdit* edit_;
  QString pending_;  // lines added since BeginUpdate, with their line breaks
  int updating_ = 0;
  int maxLines_ = 0;

  // Each block of the document carries the count of its shown lines, and
  // the document sums them in its tree of blocks: the count of all lines
  // and the block of any line are then found without walking the document.
  // The counts hold for `counted_`; when the width, the font or the wrap
  // mode has changed since, every block is counted again, once.
  mutable MemoLineBreaker breaker_;
  mutable MemoWrapping counted_;
  mutable bool counts_valid_ = false;
};
