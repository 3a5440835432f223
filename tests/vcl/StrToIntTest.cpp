// The string-to-integer conversion and its error text.
#include <gtest/gtest.h>

#include <climits>

#include "platform/vcl/SysUtils.h"

namespace {

struct Good {
  const char* text;
  int value;
};

const Good goodTexts[] = {
    {"0", 0},
    {"12", 12},
    {"007", 7},
    {"  42", 42},
    {"+5", 5},
    {"-17", -17},
    {" -3", -3},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"$1F", 31},
    {"$ff", 255},
    {"0x10", 16},
    {"0X7fff", 32767},
    {"-$10", -16},
    {"$FFFFFFFF", -1},
    {"$80000000", INT_MIN},
};

const char* const badTexts[] = {
    "",             // nothing to read
    "   ",          // blanks only
    "abc",          // a letter typed
    "12a",          // trailing junk
    "12 ",          // a trailing blank is junk too
    "1 2",          // blank inside
    "-",            // sign alone
    "+-1",          // two signs
    "$",            // prefix alone
    "0x",           // prefix alone
    "$1G",          // not a hex digit
    "1.5",          // not an integer
    "2147483648",   // one above the range
    "-2147483649",  // one below the range
    "$100000000",   // more than 32 bits
    "99999999999999999999",
};

}  // namespace

TEST(StrToIntTest, ReadsDecimalAndHexadecimalTexts) {
  for (const Good& c : goodTexts) {
    EXPECT_EQ(StrToInt(c.text), c.value) << "'" << c.text << "'";
    EXPECT_EQ(String(c.text).ToInt(), c.value) << "'" << c.text << "'";
  }
}

TEST(StrToIntTest, RefusesOtherTextsWithTheClassLibrarysMessage) {
  for (const char* text : badTexts) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "'" << text << "' was read as a number";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, String("'") + text + "' is not a valid integer value.");
    }
  }
}

TEST(StrToIntTest, TheErrorIsAnException) {
  try {
    StrToInt("abc");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, String("'abc' is not a valid integer value."));
  }
}

TEST(IntToStrTest, WritesDecimal) {
  EXPECT_EQ(IntToStr(0), String("0"));
  EXPECT_EQ(IntToStr(-42), String("-42"));
  EXPECT_EQ(IntToStr(INT_MIN), String("-2147483648"));
}
