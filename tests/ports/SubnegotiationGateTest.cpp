// What a Telnet server may make the client of Com Port Control hold, decode
// or queue: a subnegotiation of an option never agreed stops the stream
// before the parser sees it, and the data and the answers waiting are
// capped. All of it byte for byte, without a server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/ComPortControl.h"
#include "ports/SubnegotiationGate.h"

namespace {

using ports::ComPortControl;
using ports::SubnegotiationGate;

const BYTE kIac = 255;
const BYTE kDo = 253;
const BYTE kWill = 251;
const BYTE kSb = 250;
const BYTE kSe = 240;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int byte : bytes) text += static_cast<char>(byte);
  return text;
}

size_t Admit(SubnegotiationGate* gate, const std::string& bytes) {
  return gate->Admit(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}

struct GateCase {
  const char* what;
  std::string stream;
  size_t admitted;  // of the whole stream, fed at once
};

TEST(SubnegotiationGateTest, StopsAtTheOptionByteOfAnotherOptionsSubnegotiation) {
  const GateCase cases[] = {
      {"data", "RM 038C!\r", 9},
      {"Com Port Control", Bytes({kIac, kSb, 44, 101, 0, 0, 0x96, 0, kIac, kSe}) + "0C", 12},
      {"compression", "ab" + Bytes({kIac, kSb, 86, kIac, kSe}), 4},
      {"another option", Bytes({kIac, kSb, 24, 1, kIac, kSe}), 2},
      {"an escaped 0xFF before SB is data", Bytes({kIac, kIac, kSb, 86}), 4},
      {"an option byte after WILL", Bytes({kIac, kWill, kSb, kIac, kDo, 86}), 6},
      {"IAC IAC inside Com Port Control", Bytes({kIac, kSb, 44, 1, kIac, kIac, kSb, 86, kIac, kSe}),
       10},
      {"IAC SB inside a subnegotiation ends it and opens another",
       Bytes({kIac, kSb, 44, 1, kIac, kSb, 86}), 6},
  };
  for (const GateCase& test : cases) {
    SubnegotiationGate gate(44);
    EXPECT_EQ(Admit(&gate, test.stream), test.admitted) << test.what;
    EXPECT_EQ(gate.Closed(), test.admitted < test.stream.size()) << test.what;
  }
}

TEST(SubnegotiationGateTest, FollowsTheStreamAcrossChunksAndStaysClosed) {
  SubnegotiationGate gate(44);
  EXPECT_EQ(Admit(&gate, Bytes({'x', kIac})), 2u);
  EXPECT_EQ(Admit(&gate, Bytes({kSb})), 1u);
  EXPECT_EQ(Admit(&gate, Bytes({86, kIac, kSe, 'y'})), 0u);
  EXPECT_TRUE(gate.Closed());
  EXPECT_EQ(gate.RefusedOption(), 86);
  EXPECT_EQ(Admit(&gate, "plain data"), 0u) << "nothing passes once closed";
}

void Receive(ComPortControl* control, const std::string& bytes) {
  control->Receive(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}

// A server that sends compressed data after IAC SB COMPRESS2 IAC SE: none
// of it is inflated or taken as data.
TEST(ComPortControlLimitsTest, CompressionBreaksTheStreamAndNothingAfterItCounts) {
  ComPortControl control;
  Receive(&control, "OK" + Bytes({kIac, kSb, 86, kIac, kSe}) + Bytes({0x78, 0x9C, 0x63, 0x00}));
  EXPECT_TRUE(control.Broken());
  EXPECT_EQ(control.BrokenBy(), ComPortControl::Fault::kUnagreedOption);
  EXPECT_EQ(control.FaultCause(),
            "the server began to use Telnet option 86 (compression), which was never agreed");
  BYTE data[16];
  EXPECT_EQ(control.TakeData(data, sizeof data), 2u) << "only what came before it";
}

TEST(ComPortControlLimitsTest, DataBeyondTheLimitBreaksTheStream) {
  ComPortControl control;
  const std::string chunk(4096, 'A');
  for (size_t sent = 0; sent <= ComPortControl::kDataLimit && !control.Broken();
       sent += chunk.size()) {
    Receive(&control, chunk);
  }
  EXPECT_EQ(control.BrokenBy(), ComPortControl::Fault::kTooMuchData);
  std::vector<BYTE> data(2 * ComPortControl::kDataLimit);
  EXPECT_LE(control.TakeData(data.data(), data.size()), ComPortControl::kDataLimit);
}

// Every repeated IAC DO of an option nobody offered is refused with a WONT;
// refusals that nobody sends on are capped.
TEST(ComPortControlLimitsTest, AnswersPilingUpBeyondTheLimitBreakTheStream) {
  ComPortControl control;
  std::string requests;
  for (int i = 0; i < 1000; ++i) requests += Bytes({kIac, kDo, 24});
  for (int round = 0; round < 100 && !control.Broken(); ++round) Receive(&control, requests);
  EXPECT_EQ(control.BrokenBy(), ComPortControl::Fault::kTooMuchOutgoing);
  EXPECT_LE(control.Outgoing().size(), ComPortControl::kOutgoingLimit);
}

TEST(ComPortControlLimitsTest, AnswersThatAreSentOnNeverBreakTheStream) {
  ComPortControl control;
  std::string requests;
  for (int i = 0; i < 1000; ++i) requests += Bytes({kIac, kDo, 24});
  for (int round = 0; round < 100; ++round) {
    Receive(&control, requests);
    control.Sent(control.Outgoing().size());
  }
  EXPECT_FALSE(control.Broken());
}

}  // namespace
