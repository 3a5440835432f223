// A register read through ser2net, as raw TCP and as Telnet with Com Port
// Control, timed against a plain socket reader on a raw TCP port of the same
// ser2net.
//
// Each side has a stand-in console of its own behind the server. Program and
// reference take turns, A B A B ..., so that whatever else the machine does
// falls on both.
#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchWindow.h"
#include "bench/Figures.h"
#include "bench/PairedTiming.h"
#include "sim/ConsoleSim.h"
#include "tests/support/PtyPeer.h"
#include "tests/support/Ser2Net.h"

namespace {

const unsigned InHandRegister = 0x330;
const int InHandAtStart = 1660;  // the stand-in console's start value
const double RatioTarget = 1.2;

// The lines that ser2net serves, in this order.
enum Line { RawProgram, TelnetProgram, Reference, LineCount };

}  // namespace

int main(int argc, char** argv) {
  const int read_pairs = Argument(argc, argv, "--pairs", 300);
  StartApplication();

  sim::ConsoleSim consoles[LineCount];
  for (sim::ConsoleSim& console : consoles) {
    if (!console.Start()) {
      std::fprintf(stderr, "served register read bench: the stand-in console did not start\n");
      return 1;
    }
  }
  test_peer::Ser2Net server({{consoles[RawProgram].SlavePath(), false},
                             {consoles[TelnetProgram].SlavePath(), true},
                             {consoles[Reference].SlavePath(), false}});
  std::string error;
  if (!server.Start(&error)) {
    std::fprintf(stderr, "served register read bench: %s\n", error.c_str());
    return 1;
  }
  test_peer::PtyPeer reference(test_peer::LocalTcpPort{server.Port(Reference)});
  if (!reference.IsOpen()) {
    std::fprintf(stderr, "served register read bench: %s\n", reference.Error().c_str());
    return 1;
  }

  const struct {
    Line line;
    const char* name;
  } sides[] = {
      {RawProgram, "Register read round trip through ser2net, raw TCP (ReadRegister)"},
      {TelnetProgram, "Register read round trip through ser2net, RFC 2217 (ReadRegister)"},
  };
  for (const auto& side : sides) {
    BenchWindow window(server.PortName(side.line));
    if (!window.Connected()) {
      std::fprintf(stderr, "served register read bench: %s did not open\n",
                   server.PortName(side.line).c_str());
      return 1;
    }
    Pairs reads = TimeRegisterReads(reference, InHandRegister, InHandAtStart, read_pairs);
    ReportPairs(side.name, "raw socket reader", reads, RatioTarget);
  }
  server.Stop();
  return 0;
}
