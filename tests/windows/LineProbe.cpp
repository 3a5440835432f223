// line-probe PORT WAIT_MS COMMAND...: opens PORT as brennick-ctl opens its
// console line, drops what came before, sends each COMMAND in turn, then
// waits up to WAIT_MS for one line and prints it. With no line it prints "(no line within WAIT_MS
// ms; waited N ms)".
//
// Exit status: 0 a line came, 1 usage, 2 the port did not open (its line on
// standard error), 3 no line came, 4 a command did not go out.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "line/ConsoleLine.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: line-probe PORT WAIT_MS COMMAND... (COM1 600 \"RM 0000!\")\n");
    return 1;
  }
  std::string error;
  std::unique_ptr<ConsoleLine> line = ConsoleLine::Open(argv[1], &error);
  if (!line) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // As brennick-ctl does before it asks: nothing that came before answers.
  line->DropReceived();
  for (int i = 3; i < argc; ++i) {
    if (!line->Send(argv[i])) {
      std::fprintf(stderr, "%s\n", line->FailureLine().c_str());
      return 4;
    }
  }
  const auto wait = std::chrono::milliseconds(std::atoi(argv[2]));
  const ConsoleLine::Clock::time_point start = ConsoleLine::Clock::now();
  std::optional<ConsoleLine::Line> received = line->NextLine(start + wait);
  if (!received) {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(ConsoleLine::Clock::now() - start);
    std::printf("(no line within %s ms; waited %lld ms)\n", argv[2],
                static_cast<long long>(waited.count()));
    return 3;
  }
  std::printf("%s\n", received->text.c_str());
  return 0;
}
