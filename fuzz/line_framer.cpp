// The line framer, fed what a console or a noisy line may send. Whatever the
// bytes, it gives the same lines however they are split; no line holds a
// carriage return or a line feed or is longer than the longest line; and
// together the lines hold every byte but those.
#include <fuzzer/FuzzedDataProvider.h>

#include "ctl/LineFramer.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Every line, the one not yet ended included (a last carriage return ends it).
std::vector<std::string> Lines(const std::vector<std::string>& pieces) {
  LineFramer framer;
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) {
    framer.Add(piece.data(), piece.size());
    while (framer.HasLine()) lines.push_back(framer.TakeLine());
  }
  framer.Add("\r", 1);
  while (framer.HasLine()) lines.push_back(framer.TakeLine());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::uint32_t seed = provider.ConsumeIntegral<std::uint32_t>();
  const std::string bytes = provider.ConsumeRemainingBytesAsString();

  const std::vector<std::string> whole = Lines({bytes});
  Require(Lines(PiecesOf(bytes, seed)) == whole, "the same lines however the bytes are split");

  std::string kept;
  for (const std::string& line : whole) {
    Require(line.size() <= LineFramer::LongestLine, "no line longer than the longest");
    Require(line.find_first_of("\r\n") == std::string::npos, "no line holds CR or LF");
    kept += line;
  }
  std::string expected;
  for (const char c : bytes) {
    if (c != '\r' && c != '\n') expected += c;
  }
  Require(kept == expected, "the lines hold every byte but CR and LF, in order");
  return 0;
}
