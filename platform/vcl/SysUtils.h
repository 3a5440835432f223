// Text strings, the class library's exceptions and the string-to-integer
// conversion.
#pragma once

#include <string>

class String {
 public:
  String() = default;
  String(const char* text);  // NOLINT: converts as the class library's does
  String(const std::string& text);
  String(const char* text, int length);

  const char* c_str() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  // Throws EConvertError as StrToInt does.
  int ToInt() const;

  String operator+(const String& other) const { return String(text_ + other.text_); }
  String& operator+=(const String& other) {
    text_ += other.text_;
    return *this;
  }
  friend bool operator==(const String& a, const String& b) { return a.text_ == b.text_; }
  friend bool operator!=(const String& a, const String& b) { return a.text_ != b.text_; }

 private:
  std::string text_;
};

class Exception {
 public:
  explicit Exception(const String& message) : Message(message) {}
  virtual ~Exception() = default;
  String Message;
};

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Decimal, with optional leading blanks and sign, or hexadecimal after "$" or
// "0x". Anything else, the empty text included, throws EConvertError with the
// message "'<text>' is not a valid integer value.".
int StrToInt(const String& text);
String IntToStr(int value);
