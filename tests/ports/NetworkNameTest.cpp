// Network port names, and the line settings in the codes of Com Port Control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "ports/ComPortControl.h"
#include "ports/NetworkPortName.h"
#include "ports/PortMap.h"

namespace win32_test {
namespace {

using ports::NetworkNameCheck;
using ports::NetworkPortName;
using Protocol = ports::NetworkPortName::Protocol;

// One row of the parsing table. The protocol, host, port and label are compared only when check is
// kNetwork; in the other rows they are filler that completes the initializer.
struct NameCase {
  const char* name;
  NetworkNameCheck check;
  Protocol protocol;
  const char* host;
  const char* port;
  const char* label;
};

// A name without a known prefix, such as "telnet:host:23", is kNotNetwork, while one that starts
// with tcp: or rfc2217: and then goes wrong is kMalformed. The port range is tried at its edges: 1
// and 65535 pass, 0 and 65536 do not. An IPv6 host needs brackets, since "tcp:::1:4001" does not
// show where the host ends.
TEST(NetworkPortNameTest, NamesParseIntoHostAndPort) {
  const NameCase cases[] = {
      {"tcp:studio3.example:4001", NetworkNameCheck::kNetwork, Protocol::kRawTcp, "studio3.example",
       "4001", "studio3.example:4001"},
      {"rfc2217:10.1.2.3:7000", NetworkNameCheck::kNetwork, Protocol::kRfc2217, "10.1.2.3", "7000",
       "10.1.2.3:7000"},
      {"RFC2217:host:1", NetworkNameCheck::kNetwork, Protocol::kRfc2217, "host", "1", "host:1"},
      {"tcp:[::1]:65535", NetworkNameCheck::kNetwork, Protocol::kRawTcp, "::1", "65535",
       "[::1]:65535"},
      {"/dev/ttyUSB0", NetworkNameCheck::kNotNetwork, Protocol::kRawTcp, "", "", ""},
      {"COM1", NetworkNameCheck::kNotNetwork, Protocol::kRawTcp, "", "", ""},
      {"telnet:host:23", NetworkNameCheck::kNotNetwork, Protocol::kRawTcp, "", "", ""},
      {"tcp:host", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"tcp::4001", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"tcp:host:", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"tcp:host:0", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"tcp:host:65536", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"tcp:host:40x1", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"tcp:host:4001:5", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"tcp:::1:4001", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"tcp:[::1]4001", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"rfc2217:bad host:4001", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
      {"rfc2217:a/b:4001", NetworkNameCheck::kMalformed, Protocol::kRawTcp, "", "", ""},
  };
  for (const NameCase& test : cases) {
    SCOPED_TRACE(test.name);
    NetworkPortName parsed;
    // A wrong result ends the whole test here, so the fields of a name that did not parse as
    // expected are not read.
    ASSERT_EQ(ports::ParseNetworkPortName(test.name, &parsed), test.check);
    if (test.check != NetworkNameCheck::kNetwork) continue;
    EXPECT_EQ(parsed.protocol, test.protocol);
    EXPECT_EQ(parsed.host, test.host);
    EXPECT_EQ(parsed.port, test.port);
    // The host is stored without its brackets and the label puts them back: host "::1" and port
    // "65535" give "[::1]:65535".
    EXPECT_EQ(ports::NetworkPortLabel(parsed), test.label);
  }
}

// The prefix is dropped only from a name that parses. "tcp:studio3" has no port, so it comes back
// whole.
TEST(NetworkPortNameTest, WindowShowsANetworkPortAsHostAndPort) {
  EXPECT_EQ(ports::ShortDeviceName("rfc2217:studio3.example:4001"), "studio3.example:4001");
  EXPECT_EQ(ports::ShortDeviceName("tcp:[fd00::7]:4001"), "[fd00::7]:4001");
  EXPECT_EQ(ports::ShortDeviceName("tcp:studio3"), "tcp:studio3");

  // The port menu's label of a COM port mapped to a network port.
  const char* before = std::getenv("BRENNICK_COM1");
  // The value is copied before setenv runs, because setenv may overwrite or free the text getenv
  // pointed to.
  const std::string kept = before ? before : "";
  setenv("BRENNICK_COM1", "rfc2217:studio3.example:4001", 1);
  EXPECT_EQ(ports::PortDeviceLabel(ports::DeviceOfPort(1)), "studio3.example:4001");
  EXPECT_EQ(ports::DevicePathForPort("COM1"), "rfc2217:studio3.example:4001");
  // The environment belongs to the whole process, so later tests would see what is left here. A
  // variable that was unset is unset again rather than set to an empty text.
  if (before) {
    setenv("BRENNICK_COM1", kept.c_str(), 1);
  } else {
    unsetenv("BRENNICK_COM1");
  }
}

// Builds a DCB with all the fields not named here at zero, so flow control is off until a test
// sets its flags.
DCB LineDcb(DWORD baud, BYTE size, BYTE parity, BYTE stop) {
  DCB dcb = {};
  dcb.BaudRate = baud;
  dcb.ByteSize = size;
  dcb.Parity = parity;
  dcb.StopBits = stop;
  return dcb;
}

// Takes each row from DCB to codes and back. The parity code is the Windows value plus one, so
// EVENPARITY, which is 2, becomes 3. Stop bits follow no such rule: ONESTOPBIT (0) becomes 1,
// TWOSTOPBITS (2) stays 2 and ONE5STOPBITS (1) becomes 3.
TEST(FarLineTest, DcbLineSettingsTravelBothWays) {
  struct Case {
    DCB dcb;
    ports::FarLineSettings codes;
  };
  // The CTS flag gives flow code 3 and the pair fOutX and fInX gives 2; a DCB with none of them
  // gives 1.
  DCB hardware_flow = LineDcb(9600, 7, EVENPARITY, TWOSTOPBITS);
  hardware_flow.fOutxCtsFlow = 1;
  DCB software_flow = LineDcb(115200, 5, SPACEPARITY, ONE5STOPBITS);
  software_flow.fOutX = 1;
  software_flow.fInX = 1;
  const Case cases[] = {
      {LineDcb(38400, 8, NOPARITY, ONESTOPBIT), {38400, 8, 1, 1, 1}},
      {hardware_flow, {9600, 7, 3, 2, 3}},
      {software_flow, {115200, 5, 5, 3, 2}},
      {LineDcb(300, 6, ODDPARITY, ONESTOPBIT), {300, 6, 2, 1, 1}},
      {LineDcb(1200, 8, MARKPARITY, ONESTOPBIT), {1200, 8, 4, 1, 1}},
  };
  for (const Case& test : cases) {
    // The baud rate can name the row in a failure because no two rows share one.
    SCOPED_TRACE(test.dcb.BaudRate);
    ports::FarLineSettings codes;
    ASSERT_TRUE(ports::FarLineFromDcb(test.dcb, &codes));
    EXPECT_EQ(codes.baud, test.codes.baud);
    EXPECT_EQ(codes.data_size, test.codes.data_size);
    EXPECT_EQ(codes.parity, test.codes.parity);
    EXPECT_EQ(codes.stop_size, test.codes.stop_size);
    EXPECT_EQ(codes.flow, test.codes.flow);

    // Starts from zero rather than from a copy of the row, so a setting that matches can only have
    // come through the codes.
    DCB back = {};
    ports::ApplyFarLineToDcb(codes, &back);
    EXPECT_EQ(back.BaudRate, test.dcb.BaudRate);
    EXPECT_EQ(back.ByteSize, test.dcb.ByteSize);
    EXPECT_EQ(back.Parity, test.dcb.Parity);
    EXPECT_EQ(back.StopBits, test.dcb.StopBits);
    EXPECT_EQ(back.fOutxCtsFlow, test.dcb.fOutxCtsFlow);
    EXPECT_EQ(back.fOutX, test.dcb.fOutX);
  }
}

// Each call spoils one field of an otherwise good 38400, 8, no parity, one stop bit, so the
// refusal is due to that field. The values lie just outside what is accepted: sizes 4 and 9 around
// 5 to 8, parity 5 after SPACEPARITY (4), and stop bits 3 after TWOSTOPBITS (2).
TEST(FarLineTest, ValuesWithoutACodeAreRefused) {
  ports::FarLineSettings codes;
  EXPECT_FALSE(ports::FarLineFromDcb(LineDcb(0, 8, NOPARITY, ONESTOPBIT), &codes));
  EXPECT_FALSE(ports::FarLineFromDcb(LineDcb(38400, 9, NOPARITY, ONESTOPBIT), &codes));
  EXPECT_FALSE(ports::FarLineFromDcb(LineDcb(38400, 4, NOPARITY, ONESTOPBIT), &codes));
  EXPECT_FALSE(ports::FarLineFromDcb(LineDcb(38400, 8, 5, ONESTOPBIT), &codes));
  EXPECT_FALSE(ports::FarLineFromDcb(LineDcb(38400, 8, NOPARITY, 3), &codes));
}

// Telnet in bytes, as a server sends and expects them.
const char kIac = '\xFF';
// IAC DO 44, the server's yes to Com Port Control. It holds no zero byte, so building the string
// from a literal keeps all three bytes.
const std::string kDoComPort = "\xFF\xFD\x2C";
// IAC DONT 44, the server's no.
const std::string kDontComPort = "\xFF\xFE\x2C";

// Appends value by value so that zero bytes survive. A string made from a plain literal would end
// at the first zero, and the baud rate commands below contain several.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// One call stands for one read from the server, so a test places a read boundary by splitting its
// bytes over two calls.
void Feed(ports::ComPortControl* control, const std::string& bytes) {
  control->Receive(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}

// Copies the waiting bytes, then reports them all as sent, so the next call returns only what was
// queued since.
std::string TakeOutgoing(ports::ComPortControl* control) {
  std::string out = control->Outgoing();
  control->Sent(out.size());
  return out;
}

// Takes at most 1024 bytes, well above the 256 that the largest test here receives. The count, not
// a terminator, sets the length, so zero bytes are kept.
std::string TakeData(ports::ComPortControl* control) {
  BYTE buffer[1024];
  size_t count = control->TakeData(buffer, sizeof buffer);
  return std::string(reinterpret_cast<char*>(buffer), count);
}

// The requests are waiting as soon as the object exists, before anything is received: WILL 44,
// then WILL and DO for option 0 (binary) and option 3 (no go-ahead). The offer stays kAwaited
// until the server answers for option 44.
TEST(ComPortControlTest, AsksForComPortControlBinaryAndNoGoAhead) {
  ports::ComPortControl control;
  EXPECT_EQ(TakeOutgoing(&control),
            Bytes({255, 251, 44, 255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3}));
  EXPECT_EQ(control.ComPortOffer(), ports::ComPortControl::Offer::kAwaited);
  Feed(&control, kDoComPort);
  EXPECT_EQ(control.ComPortOffer(), ports::ComPortControl::Offer::kAccepted);
}

// The opening requests are not taken first here, so the refusal must register even while they
// still wait to be sent.
TEST(ComPortControlTest, ServerRefusingComPortControlIsSeen) {
  ports::ComPortControl control;
  Feed(&control, kDontComPort);
  EXPECT_EQ(control.ComPortOffer(), ports::ComPortControl::Offer::kRefused);
}

// The server's last word stands, whether its words come in one read or in
// several.
TEST(ComPortControlTest, TheServersLastWordOnComPortControlStands) {
  struct Case {
    const char* name;
    // Each string is handed over in a Feed call of its own. The last case cuts the refusal after
    // IAC DONT, so the verb has to be remembered until the option byte arrives.
    std::vector<std::string> reads;
    ports::ComPortControl::Offer offer;
  } cases[] = {
      {"accepted, then refused in one read",
       {kDoComPort + kDontComPort},
       ports::ComPortControl::Offer::kRefused},
      {"accepted, then refused in two reads",
       {kDoComPort, kDontComPort},
       ports::ComPortControl::Offer::kRefused},
      {"refused, then accepted in one read",
       {kDontComPort + kDoComPort},
       ports::ComPortControl::Offer::kAccepted},
      {"split inside the refusal",
       {kDoComPort + kDontComPort.substr(0, 2), kDontComPort.substr(2)},
       ports::ComPortControl::Offer::kRefused},
  };
  for (const Case& c : cases) {
    // A new object for each case, or the last word of the case before would still stand.
    ports::ComPortControl control;
    for (const std::string& read : c.reads) Feed(&control, read);
    EXPECT_EQ(control.ComPortOffer(), c.offer) << c.name;
  }
}

TEST(ComPortControlTest, OtherOptionsAreRefused) {
  ports::ComPortControl control;
  // Clears the opening requests, so that what is compared below is the replies alone.
  TakeOutgoing(&control);
  // The server offers to echo and asks for the terminal type and window size.
  Feed(&control, Bytes({255, 251, 1, 255, 253, 24, 255, 253, 31}));
  // An offer (WILL, 251) is turned down with DONT (254) and a request (DO, 253) with WONT (252),
  // in the order they came.
  EXPECT_EQ(TakeOutgoing(&control), Bytes({255, 254, 1, 255, 252, 24, 255, 252, 31}));
  EXPECT_EQ(TakeData(&control), "");
}

TEST(ComPortControlTest, EveryByteValuePassesBothWays) {
  ports::ComPortControl control;
  TakeOutgoing(&control);
  std::string all;
  for (int value = 0; value < 256; ++value) all += static_cast<char>(value);

  control.SendData(reinterpret_cast<const BYTE*>(all.data()), all.size());
  // Only 255 is doubled; 0 to 254 go out as they are, carriage return included. The result is 257
  // bytes, so the cut at 256 below falls between the two IACs.
  std::string escaped = all.substr(0, 255) + kIac + kIac;
  EXPECT_EQ(TakeOutgoing(&control), escaped);

  // Split inside the doubled IAC: the filter keeps its state across chunks.
  Feed(&control, escaped.substr(0, 256));
  Feed(&control, escaped.substr(256));
  EXPECT_EQ(TakeData(&control), all);
}

TEST(ComPortControlTest, SettingTheLineSendsEachCommandAndReadsTheAnswers) {
  ports::ComPortControl control;
  TakeOutgoing(&control);
  // Flow control is not asked for, so code 1 in the last field leads to no command; DTR and RTS
  // still get theirs.
  control.SetLine({38400, 8, 1, 1, 1}, false, false, false);
  // Each command is IAC SB 44, a command number, its value, and IAC SE. The baud rate takes four
  // bytes, highest first: 38400 is 0x9600, so 0, 0, 0x96, 0.
  EXPECT_EQ(TakeOutgoing(&control), Bytes({255, 250, 44, 1, 0,  0,   0x96, 0, 255, 240,  // baud
                                           255, 250, 44, 2, 8,  255, 240,     // data size
                                           255, 250, 44, 3, 1,  255, 240,     // no parity
                                           255, 250, 44, 4, 1,  255, 240,     // one stop bit
                                           255, 250, 44, 5, 9,  255, 240,     // DTR off
                                           255, 250, 44, 5, 12, 255, 240}));  // RTS off
  // Sending a rate does not count as an answer; the field stays 0 until the server replies.
  EXPECT_EQ(control.Answered().baud, 0u);

  // The answers come between data bytes; the data stays whole.
  Feed(&control, "06" + Bytes({255, 250, 44, 101, 0, 0, 0x96, 0, 255, 240}) + "7C" +
                     Bytes({255, 250, 44,  102, 8,   255, 240, 255, 250, 44, 103,
                            1,   255, 240, 255, 250, 44,  104, 1,   255, 240}) +
                     "\r");
  // The server answers with the command number plus 100, so 101 carries the baud rate, and the
  // bytes 0, 0, 0x96, 0 read back as 38400.
  EXPECT_EQ(control.Answered().baud, 38400u);
  EXPECT_EQ(control.Answered().data_size, 8);
  EXPECT_EQ(control.Answered().parity, 1);
  EXPECT_EQ(control.Answered().stop_size, 1);
  EXPECT_EQ(TakeData(&control), "067C\r");
}

// With all three switches on, flow code 3 goes out as command 5 with value 3, after the stop size
// and before DTR on (8) and RTS on (11). The rate 9600 is 0x2580, hence the bytes 0, 0, 0x25,
// 0x80.
TEST(ComPortControlTest, FlowControlGoesOnlyWhenAsked) {
  ports::ComPortControl control;
  TakeOutgoing(&control);
  control.SetLine({9600, 7, 3, 2, 3}, true, true, true);
  EXPECT_EQ(
      TakeOutgoing(&control),
      Bytes(
          {255, 250, 44,  1,   0,  0,   0x25, 0x80, 255, 240, 255, 250, 44,  2,  7,
           255, 240, 255, 250, 44, 3,   3,    255,  240, 255, 250, 44,  4,   2,  255,
           240, 255, 250, 44,  5,  3,   255,  240,  // hardware flow
           255, 250, 44,  5,   8,  255, 240,  255,  250, 44,  5,   11,  255, 240}));  // DTR, RTS on
}

}  // namespace
}  // namespace win32_test
