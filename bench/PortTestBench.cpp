// The Ports dialog's Test, timed from its start to its result, as the thread
// that runs it spends it: against a console that answers (on a pseudo-terminal,
// and through the real ser2net as raw TCP and as RFC 2217), against a silent
// one, and against a refused network port.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "console/PortTest.h"
#include "protocol/ReplyTiming.h"
#include "sim/ConsoleSim.h"
#include "tests/support/Ser2Net.h"

namespace {

using Clock = std::chrono::steady_clock;

// The engineer sees the answer as soon as the button comes up again.
const double AnswerTargetMs = 100;
// A silent console is given the reply limit, and not much more.
const double SilentRatioTarget = 1.2;

struct Timed {
  std::vector<double> ms;
  bool allAsExpected = true;
  std::string last;
};

Timed TimeTests(const std::string& device, PortTestOutcome expected, int runs) {
  Timed timed;
  for (int i = 0; i < runs; ++i) {
    Clock::time_point start = Clock::now();
    PortTestResult result = TestPort(device);
    timed.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    timed.allAsExpected = timed.allAsExpected && result.outcome == expected;
    timed.last = result.text;
  }
  return timed;
}

void ReportAbsolute(const std::string& name, const Timed& timed, double targetMs) {
  Spread spread = SpreadOf(timed.ms);
  Figure figure{name,
                Fixed(spread.median, 1) + " ms",
                "-",
                "-",
                SpreadText(spread, 1, "ms"),
                "median <= " + Fixed(targetMs, 0) + " ms",
                spread.median <= targetMs && timed.allAsExpected};
  Report(figure);
  if (!timed.allAsExpected)
    Note(name + ": a result was not as expected, the last read \"" + timed.last + "\"");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Argument(argc, argv, "--runs", 30);
  sim::SimOptions silentOptions;
  silentOptions.misbehaviour.silent = true;
  sim::ConsoleSim answering, silent(silentOptions), served, telnet;
  for (sim::ConsoleSim* console : {&answering, &silent, &served, &telnet}) {
    if (!console->Start()) {
      std::fprintf(stderr, "port test bench: the stand-in console did not start\n");
      return 1;
    }
  }
  test_peer::Ser2Net server({{served.SlavePath(), false}, {telnet.SlavePath(), true}});
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "port test bench: %s\n", error.c_str());
    return 1;
  }
  const std::string refused = "tcp:127.0.0.1:" + std::to_string(test_peer::FreeLocalPort());

  ReportAbsolute("Test, console answers (pseudo-terminal)",
                 TimeTests(answering.SlavePath(), PortTestOutcome::Answers, runs), AnswerTargetMs);
  ReportAbsolute("Test, console answers (ser2net, raw TCP)",
                 TimeTests(server.PortName(0), PortTestOutcome::Answers, runs), AnswerTargetMs);
  ReportAbsolute("Test, console answers (ser2net, RFC 2217)",
                 TimeTests(server.PortName(1), PortTestOutcome::Answers, runs), AnswerTargetMs);
  ReportAbsolute("Test, connection refused", TimeTests(refused, PortTestOutcome::Failed, runs),
                 AnswerTargetMs);

  // Against the reply limit that it waits for.
  Timed quiet = TimeTests(silent.SlavePath(), PortTestOutcome::NoReply, std::max(3, runs / 5));
  Spread spread = SpreadOf(quiet.ms);
  const double limitMs = static_cast<double>(LateReplyLimit.count());
  const double ratio = spread.median / limitMs;
  Report({"Test, silent console (pseudo-terminal)", Fixed(spread.median, 1) + " ms",
          "reply limit " + Fixed(limitMs, 0) + " ms", Fixed(ratio, 2), SpreadText(spread, 1, "ms"),
          "ratio <= " + Fixed(SilentRatioTarget, 1),
          ratio <= SilentRatioTarget && quiet.allAsExpected});
  server.Stop();
  return 0;
}
