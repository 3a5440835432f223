// The line framer, fed what a console or a noisy line may send, in reads of
// any size. A NUL ends what its read brought, so the lines of the reads are
// those of the reads cut at their first NUL, however those are split; no line
// holds a carriage return or a line feed or is longer than the longest line;
// only a piece cut at the longest line's length is cut, and it has no value;
// and together the lines hold every byte kept but those.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/FuzzSupport.h"
#include "protocol/LineFramer.h"
#include "protocol/ReplyValue.h"

namespace {

struct Line {
  std::string text;
  LineEnd end;
  bool operator==(const Line& other) const { return text == other.text && end == other.end; }
};

// Every line of the reads, the one not yet ended included (a carriage return
// of its own ends it).
std::vector<Line> Lines(const std::vector<std::string>& reads) {
  LineFramer framer;
  std::vector<Line> lines;
  auto complete = [&lines](const char* text, int length, LineEnd end) {
    lines.push_back({std::string(text, static_cast<std::size_t>(length)), end});
  };
  for (const std::string& read : reads) framer.FrameRead(read.data(), read.size(), complete);
  framer.FrameRead("\r", 1, complete);
  return lines;
}

// What the framer keeps of a read: its bytes before the first NUL.
std::string Kept(const std::string& read) { return read.substr(0, read.find('\0')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::uint32_t seed = provider.ConsumeIntegral<std::uint32_t>();
  const std::string bytes = provider.ConsumeRemainingBytesAsString();

  const std::vector<std::string> reads = PiecesOf(bytes, seed);
  std::string kept;
  for (const std::string& read : reads) kept += Kept(read);
  const std::vector<Line> lines = Lines(reads);
  Require(lines == Lines({kept}), "the lines of the reads are those of what each read kept");
  Require(Lines(PiecesOf(kept, seed ^ 0x5A5A5A5Au)) == lines,
          "without NULs, the same lines however the bytes are split");

  std::string joined;
  for (const Line& line : lines) {
    const std::size_t longest = LineFramer::LongestLine;
    Require(line.text.size() <= longest, "no line longer than the longest");
    Require((line.end == LineEnd::Cut) == (line.text.size() == longest),
            "exactly the pieces of the longest line's length are cut");
    Require(
        line.end == LineEnd::CarriageReturn || ReplyValue(line.text.c_str(), line.end) == NoReply,
        "a cut piece has no value");
    Require(line.text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
            "no line holds CR, LF or NUL");
    joined += line.text;
  }
  std::string expected;
  for (const char c : kept) {
    if (c != '\r' && c != '\n') expected += c;
  }
  Require(joined == expected, "the lines hold every byte kept but CR and LF, in order");
  return 0;
}
