// The memo: its line list reads the lines as shown, wrapped at its width and
// without a final empty line; OnKeyPress sees each typed character before
// the memo takes it.
#include <QFontMetrics>
#include <QPlainTextEdit>

#include <map>

#include <string>
#include <vector>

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

  Lines Shown() const {
    Lines lines;
    for (int i = 0; i < memo->Lines->Count; ++i) lines.push_back(memo->Lines->Strings[i].str());
    return lines;
  }

  static std::string Joined(const Lines& lines) {
    std::string all;
    for (const auto& line : lines) all += line;
    return all;
  }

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
  EXPECT_EQ(Shown(), (Lines{"first", "", "third"}));
  EXPECT_EQ(static_cast<QPlainTextEdit*>(memo->Widget())->toPlainText().toStdString(), "first\n\nthird\n");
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
  memo->WordWrap = false;
  memo->Lines->Add(bytes.c_str());
  EXPECT_EQ(memo->Lines->Strings[0].str(), bytes);
}

TEST_F(MemoTest, AMissingLineReadsEmpty) {
  EXPECT_EQ(memo->Lines->Strings[-1], String(""));
  memo->Lines->Add("only");
  EXPECT_EQ(memo->Lines->Strings[1], String(""));
}

TEST_F(MemoTest, LinesAreReadAsShownWrappedAtTheMemosWidth) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "never shown");
    memo->Clear();
    if (shown) ShowForm();
    memo->Lines->Add(LongLine().c_str());
    Lines lines = Shown();
    ASSERT_GT(lines.size(), 2u) << "the line wraps";
    EXPECT_EQ(Joined(lines), LongLine()) << "the pieces make up the line";
    EXPECT_EQ(lines.back().substr(lines.back().size() - 4), "TAIL");
    QFontMetrics metrics(memo->Widget()->font());
    auto* edit = static_cast<QPlainTextEdit*>(memo->Widget());
    for (const auto& line : lines) {
      // Trailing blanks hang over the edge; the words fit.
      std::string words = line.substr(0, line.find_last_not_of(' ') + 1);
      EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(words)), edit->viewport()->width()) << line;
    }
    // Twice as wide, about half the lines.
    memo->Width = 600;
    EXPECT_LT(Shown().size(), lines.size());
    memo->Width = 300;
  }
}

TEST_F(MemoTest, WithoutWordWrapALineStaysWhole) {
  memo->WordWrap = false;
  memo->Lines->Add(LongLine().c_str());
  EXPECT_EQ(Shown(), (Lines{LongLine()}));
}

class MemoKeyPressTest : public MemoTest {
 protected:
  void SetUp() override {
    MemoTest::SetUp();
    ShowForm();
    memo->SetFocus();
    memo->OnKeyPress = [this](TObject* sender, char& key) {
      EXPECT_EQ(sender, memo);
      seen.push_back({key, Text()});
      if (replace.count(key) != 0) key = replace[key];
    };
  }

  std::string Text() const { return static_cast<QPlainTextEdit*>(memo->Widget())->toPlainText().toStdString(); }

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
  std::vector<Seen> expected = {{'a', ""}, {'b', "a"}, {13, "ab"}, {8, "ab\n"}};
  EXPECT_EQ(seen.size(), expected.size());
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
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(MemoKeyPressTest, AChangedKeyIsTakenInstead) {
  replace['a'] = 'A';
  replace['!'] = 13;
  TypeText(memo, "ab!c");
  EXPECT_EQ(Shown(), (Lines{"Ab", "c"}));
}

TEST_F(MemoKeyPressTest, TypedLinesEndingInEnterLeaveTheCaretOnAnUncountedLine) {
  TypeText(memo, "RM 0348!\r");
  EXPECT_EQ(Shown(), (Lines{"RM 0348!"}));
  TypeText(memo, "\r");
  EXPECT_EQ(Shown(), (Lines{"RM 0348!", ""})) << "the second Enter makes an empty line that counts";
}

TEST_F(MemoKeyPressTest, AddedLinesGoBelowWhatIsBeingTyped) {
  TypeText(memo, "half");
  memo->Lines->Add("echo");
  EXPECT_EQ(Shown(), (Lines{"half", "echo"}));
  TypeText(memo, "next");
  EXPECT_EQ(Shown(), (Lines{"half", "echo", "next"})) << "the caret is on the new last line";
}

}  // namespace
