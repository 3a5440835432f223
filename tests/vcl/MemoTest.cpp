// The memo: its line list reads the lines as shown, wrapped at its width and
// without a final empty line, whatever edits came before; a bound keeps the
// newest lines; OnKeyPress sees each typed character before the memo takes
// it.
#include <QFontMetrics>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/vcl/MemoBound.h"
#include "platform/vcl/UserInput.h"
#include "tests/vcl/ShownForm.h"

namespace {

using Lines = std::vector<std::string>;

class MemoTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    memo = new TMemo(form);
    memo->Parent = form;
    memo->SetBounds(8, 8, 300, 200);
  }

  // Reads the memo through its line list, the way a program does; the tests compare this with
  // PaintedLines or with lines written out.
  Lines Shown() const {
    Lines lines;
    for (int i = 0; i < memo->Lines->Count; ++i) lines.push_back(memo->Lines->Strings[i].str());
    return lines;
  }

  QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(memo->Widget()); }

  // The lines as the memo's document lays them out to paint them, each block
  // laid out afresh. Read after the list: laying out sets the document's
  // own count of a block's lines.
  Lines PaintedLines() const {
    QTextDocument* document = Edit()->document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    Lines lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      // Throws away the block's earlier layout, so that ensureBlockLayout must compute the lines
      // again from the present text, width and font.
      block.clearLayout();
      layout->ensureBlockLayout(block);
      QTextLayout* painted = block.layout();
      for (int i = 0; i < painted->lineCount(); ++i) {
        QTextLine line = painted->lineAt(i);
        lines.push_back(
            block.text().mid(line.textStart(), line.textLength()).toLatin1().toStdString());
      }
    }
    // Adding a line leaves an empty block at the end, which the line list does not count. One
    // empty line is dropped and no more, so an empty line before it stays: "a", "", "" becomes
    // "a", "".
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  // Numbers of up to seven digits give texts of equal length, such as L0000042. Sixteen bytes hold
  // even the longest int: the L, ten digits, a sign and the final zero make 13.
  static std::string Numbered(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "L%07d", n);
    return text;
  }

  static std::string Joined(const Lines& lines) {
    std::string all;
    for (const auto& line : lines) all += line;
    return all;
  }

  // 204 characters: ten words of 6 with their blank, twenty of 7, and TAIL. That is too long for
  // the 300 pixels of the fixture's memo, and the numbered words show a piece lost or out of
  // order.
  static std::string LongLine() {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "WORD" + std::to_string(i) + " ";
    return text + "TAIL";
  }

  TMemo* memo = nullptr;
};

TEST_F(MemoTest, HasTheClassDefaults) {
  EXPECT_TRUE(memo->WordWrap);
  EXPECT_EQ(memo->ScrollBars, ssNone);
  EXPECT_FALSE(memo->ReadOnly);
  EXPECT_EQ(memo->Lines->Count, 0);
}

TEST_F(MemoTest, AddAppendsLinesAndTheFinalEmptyLineIsNotCounted) {
  memo->Lines->Add("first");
  memo->Lines->Add("");
  memo->Lines->Add("third");
  // Each Add ends its line with a line break, so the document has an empty block after "third".
  // The list leaves out that one but counts the empty line in the middle.
  EXPECT_EQ(Shown(), (Lines{"first", "", "third"}));
  EXPECT_EQ(static_cast<QPlainTextEdit*>(memo->Widget())->toPlainText().toStdString(),
            "first\n\nthird\n");
  memo->Clear();
  EXPECT_EQ(memo->Lines->Count, 0);
}

// The console's bytes 128 to 255 are one character each, shown and read
// back unchanged.
TEST_F(MemoTest, EveryByteComesBackAsItWent) {
  std::string bytes;
  for (int c = 32; c < 256; ++c) {
    if (c != 127) bytes += static_cast<char>(c);
  }
  // Wrapping would spread the 223 characters over several lines, and Strings[0] would hold just
  // the first piece.
  memo->WordWrap = false;
  memo->Lines->Add(bytes.c_str());
  EXPECT_EQ(memo->Lines->Strings[0].str(), bytes);
}

TEST_F(MemoTest, AMissingLineReadsEmpty) {
  // An index outside the list, below or above, gives an empty string and no exception. After one
  // Add, index 1 is the document's final empty line, which lies past the end of the list.
  EXPECT_EQ(memo->Lines->Strings[-1], String(""));
  memo->Lines->Add("only");
  EXPECT_EQ(memo->Lines->Strings[1], String(""));
}

TEST_F(MemoTest, LinesAreReadAsShownWrappedAtTheMemosWidth) {
  // The unshown pass must come first, as the form stays shown afterwards. It proves that wrapping
  // does not wait for the memo to be painted.
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "never shown");
    memo->Clear();
    if (shown) ShowForm();
    memo->Lines->Add(LongLine().c_str());
    Lines lines = Shown();
    ASSERT_GT(lines.size(), 2u) << "the line wraps";
    // Joined without separators, the pieces must give back the exact text, so the blank at which a
    // line wraps has to stay with one of its pieces.
    EXPECT_EQ(Joined(lines), LongLine()) << "the pieces make up the line";
    EXPECT_EQ(lines.back().substr(lines.back().size() - 4), "TAIL");
    QFontMetrics metrics(memo->Widget()->font());
    auto* edit = static_cast<QPlainTextEdit*>(memo->Widget());
    for (const auto& line : lines) {
      // Trailing blanks hang over the edge; the words fit.
      std::string words = line.substr(0, line.find_last_not_of(' ') + 1);
      EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(words)), edit->viewport()->width())
          << line;
    }
    // Twice as wide, about half the lines.
    memo->Width = 600;
    EXPECT_LT(Shown().size(), lines.size());
    // Back to the fixture's width, so that the second pass starts like the first.
    memo->Width = 300;
  }
}

TEST_F(MemoTest, WithoutWordWrapALineStaysWhole) {
  memo->WordWrap = false;
  memo->Lines->Add(LongLine().c_str());
  EXPECT_EQ(Shown(), (Lines{LongLine()}));
}

TEST_F(MemoTest, LinesReadAsTheMemoPaintsThem) {
  std::string highBytes;
  for (int c = 160; c < 256; ++c) highBytes += static_cast<char>(c);
  const std::vector<std::string> texts = {
      LongLine(),
      std::string(200, 'X'),                      // one word wider than the memo
      "short " + std::string(120, 'Y') + " end",  // a long word after a short one
      "blanks" + std::string(90, ' ') + "after",
      "tab\tstops\tin\tbetween\t" + LongLine(),
      highBytes + highBytes,
      "",
      "last",
  };
  ShowForm();
  for (bool wrap : {true, false}) {
    SCOPED_TRACE(wrap ? "word wrap" : "no word wrap");
    memo->WordWrap = wrap;
    memo->Clear();
    for (const auto& text : texts) memo->Lines->Add(text.c_str());
    // The list is read into a variable first. As two arguments of one comparison, Shown and
    // PaintedLines could run in either order, and PaintedLines sets line counts that could hide a
    // mistake in the list.
    Lines read = Shown();
    EXPECT_EQ(read, PaintedLines());
    // Checks that the wrapping pass did wrap: more lines than texts with word wrap, and no more
    // than the eight texts without it.
    EXPECT_EQ(read.size() > texts.size(), wrap);
  }
}

// Changes to lines out of view, which the memo does not lay out to paint
// them, a new width, the same width laid out afresh, and a new font: the
// list follows each.
TEST_F(MemoTest, LinesFollowEveryChangeOfTheDocument) {
  ShowForm();
  for (int i = 0; i < 3; ++i) memo->Lines->Add(LongLine().c_str());
  for (int n = 1; n <= 40; ++n) memo->Lines->Add(Numbered(n).c_str());
  Lines before = Shown();
  ASSERT_EQ(before, PaintedLines());
  // A cursor of the test's own changes the document without moving the memo's caret, so an edit
  // near the top need not scroll the view there.
  QTextCursor top(Edit()->document());
  auto at = [&](int position) -> QTextCursor& {
    top.setPosition(position);
    return top;
  };
  // The steps build on one another, so their order matters. The first line grows from 204 to 238
  // characters, is broken at 150, and is joined again by deleting the character just before block
  // 1, which is that break.
  struct Step {
    const char* name;
    std::function<void()> act;
  } steps[] = {
      {"text inside a wrapped line",
       [&] { at(20).insertText("INSERTED TEXT THAT MAKES IT LONGER"); }},
      {"a line break in a wrapped line", [&] { at(150).insertText("\n"); }},
      {"two lines joined",
       [&] { at(Edit()->document()->findBlockByNumber(1).position() - 1).deleteChar(); }},
      {"several lines pasted",
       [&] { at(60).insertText("A\n" + QString::fromStdString(LongLine()) + "\nB"); }},
      {"a narrower memo", [&] { memo->Width = 200; }},
      {"a wider memo", [&] { memo->Width = 500; }},
      {"the same width laid out afresh",
       [&] {
         memo->Visible = false;
         memo->Height = 150;
         memo->Visible = true;
       }},
      {"a larger font", [&] { memo->Font->Size = 14; }},
      {"lines added below",
       [&] {
         for (int i = 0; i < 3; ++i) memo->Lines->Add(LongLine().c_str());
       }},
  };
  for (const Step& step : steps) {
    step.act();
    // Lets events still waiting, such as a resize or a new layout, arrive before the lines are
    // compared.
    QApplication::processEvents();
    Lines read = Shown();
    EXPECT_EQ(read, PaintedLines()) << step.name;
  }
}

// Nothing goes until the surplus reaches a hundredth of the bound; then the whole surplus goes.
// With a bound of 1000 the step is 10: 1009 lines lose none, 1010 lose 10 and are back at 1000. A
// bound of 0 means no bound. Dropping in steps leaves the count somewhat above the bound for a
// while.
TEST(MemoBoundTest, DropsTheOldestOnlyWhenAHundredthMoreHaveGathered) {
  struct Case {
    int lines, maxLines, drop;
  } cases[] = {
      {5, 0, 0},
      {1000000, 0, 0},  // no bound
      {100, 100, 0},
      {101, 100, 1},  // a step of one line
      {1009, 1000, 0},
      {1010, 1000, 10},
      {5000, 1000, 4000},
      {100999, 100000, 0},
      {101000, 100000, 1000},
      // a bound near the largest int, whose step must not overflow
      {5, INT_MAX, 0},
      {INT_MAX, INT_MAX, 0},
      {INT_MAX, INT_MAX - 1, 0},
      {INT_MAX, INT_MAX / 2, INT_MAX - INT_MAX / 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OldestLinesToDrop(c.lines, c.maxLines), c.drop) << c.lines << " of " << c.maxLines;
}

// One by one, lines are dropped at 1010, 1020 and so on, each time back to 1000. For 2505 lines
// the last drop comes at 2500, leaving 1501 to 2500, and five more make 1005. Inside BeginUpdate
// and EndUpdate 2500 lines end at 1000 with 1501 first.
TEST_F(MemoTest, ABoundKeepsTheNewestLinesInOrder) {
  struct Case {
    const char* name;
    int added;
    bool oneByOne;
    int expectedFirst;
    int expectedCount;
  } cases[] = {
      {"just below the step", 1009, true, 1, 1009},
      {"at the step", 1010, true, 11, 1000},
      {"many at once", 2500, false, 1501, 1000},
      {"many one by one", 2505, true, 1501, 1005},
  };
  memo->MaxLines = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo->Clear();
    if (!c.oneByOne) memo->Lines->BeginUpdate();
    for (int n = 1; n <= c.added; ++n) memo->Lines->Add(Numbered(n).c_str());
    if (!c.oneByOne) memo->Lines->EndUpdate();
    Lines expected;
    for (int n = c.expectedFirst; n <= c.added; ++n) expected.push_back(Numbered(n));
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(static_cast<int>(memo->Lines->Count), c.expectedCount);
  }
}

TEST_F(MemoTest, ALineThatWrapsAsItIsTypedStaysInView) {
  ShowForm();
  memo->MaxLines = 30;
  for (int n = 1; n <= 40; ++n) memo->Lines->Add(Numbered(n).c_str());
  memo->SetFocus();
  TypeText(memo, LongLine());
  QApplication::processEvents();
  // The bound keeps 30 of the added lines, so the typed one would make 31 if it did not wrap.
  ASSERT_GT(Shown().size(), 31u) << "the typed line wraps";
  // cursorRect counts from the viewport's top, so these two checks together say that the caret's
  // line lies within the visible part.
  EXPECT_LE(Edit()->cursorRect().bottom(), Edit()->viewport()->height());
  EXPECT_GE(Edit()->cursorRect().top(), 0);
}

class MemoKeyPressTest : public MemoTest {
 protected:
  void SetUp() override {
    // The base makes the form and the memo, so it goes first; the form is shown before the memo
    // takes the focus for typing.
    MemoTest::SetUp();
    ShowForm();
    memo->SetFocus();
    memo->OnKeyPress = [this](TObject* sender, char& key) {
      EXPECT_EQ(sender, memo);
      seen.push_back({key, Text()});
      // Looks the key up before using operator[], which would add a missing key with the value 0,
      // and a key set to 0 is ignored by the memo.
      if (replace.count(key) != 0) key = replace[key];
    };
  }

  std::string Text() const {
    return static_cast<QPlainTextEdit*>(memo->Widget())->toPlainText().toStdString();
  }

  struct Seen {
    char key;
    std::string textBefore;
    bool operator==(const Seen& o) const { return key == o.key && textBefore == o.textBefore; }
  };
  std::vector<Seen> seen;
  std::map<char, char> replace;
};

TEST_F(MemoKeyPressTest, RunsForEachCharacterBeforeTheMemoTakesIt) {
  TypeText(memo, "ab\r");
  PressKey(memo, UserKey::Backspace);
  // Each key comes with the text before it took effect: Enter, 13, still sees "ab", and Backspace,
  // 8, sees the line break that it is about to remove.
  std::vector<Seen> expected = {{'a', ""}, {'b', "a"}, {13, "ab"}, {8, "ab\n"}};
  EXPECT_EQ(seen.size(), expected.size());
  // A wrong count does not end the test, so the loop stops at the shorter list and does not read
  // past it.
  for (size_t i = 0; i < std::min(seen.size(), expected.size()); ++i) {
    EXPECT_EQ(seen[i].key, expected[i].key) << i;
    EXPECT_EQ(seen[i].textBefore, expected[i].textBefore) << i;
  }
  EXPECT_EQ(Text(), "ab");
}

TEST_F(MemoKeyPressTest, EnterLeftAloneStartsANewLineAtTheCaret) {
  TypeText(memo, "abcd");
  PressKey(memo, UserKey::Left);
  PressKey(memo, UserKey::Left);
  // The two Left keys move the caret between "b" and "c" without a call, so the count stays at the
  // four letters.
  EXPECT_EQ(seen.size(), 4u) << "keys that type nothing run no handler";
  PressKey(memo, UserKey::Enter);
  EXPECT_EQ(Shown(), (Lines{"ab", "cd"}));
  EXPECT_EQ(seen.back().key, 13);
}

TEST_F(MemoKeyPressTest, AKeySetToZeroIsIgnored) {
  replace['x'] = 0;
  replace[13] = 0;
  TypeText(memo, "axb\r");
  EXPECT_EQ(Text(), "ab");
  // The handler saw all four characters, so "x" and Enter were dropped because of the zero and not
  // for want of a call.
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(MemoKeyPressTest, AChangedKeyIsTakenInstead) {
  replace['a'] = 'A';
  // The new key counts in full, not just as a character to insert: "!" turned into 13 breaks the
  // line as Enter does.
  replace['!'] = 13;
  TypeText(memo, "ab!c");
  EXPECT_EQ(Shown(), (Lines{"Ab", "c"}));
}

TEST_F(MemoKeyPressTest, TypedLinesEndingInEnterLeaveTheCaretOnAnUncountedLine) {
  TypeText(memo, "RM 0348!\r");
  EXPECT_EQ(Shown(), (Lines{"RM 0348!"}));
  // The document now ends in two empty lines. The last holds the caret and is not counted; the one
  // before it is.
  TypeText(memo, "\r");
  EXPECT_EQ(Shown(), (Lines{"RM 0348!", ""})) << "the second Enter makes an empty line that counts";
}

TEST_F(MemoKeyPressTest, AddedLinesGoBelowWhatIsBeingTyped) {
  TypeText(memo, "half");
  // "half" has no line break yet, so Add must first end that line, or "echo" would run on from it.
  // The caret follows to the empty line below, where "next" is then typed.
  memo->Lines->Add("echo");
  EXPECT_EQ(Shown(), (Lines{"half", "echo"}));
  TypeText(memo, "next");
  EXPECT_EQ(Shown(), (Lines{"half", "echo", "next"})) << "the caret is on the new last line";
}

}  // namespace
