// The Telnet receive path with Com Port Control, fed what a serial port
// server, or anything that answers on its port, may send. Whatever the
// bytes, they give the same data, answers and state however they are
// split; without an IAC byte among them they are the serial port's data
// byte for byte; the line settings answered always make a valid DCB; and
// data sent afterwards leaves with every 0xFF doubled.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

#include "fuzz/FuzzSupport.h"
#include "ports/ComPortControl.h"

namespace {

using ports::ComPortControl;

struct Outcome {
  std::string data;
  std::string outgoing;
  ports::FarLineSettings answered;
  ComPortControl::Offer offer;
  bool broken;

  bool operator==(const Outcome& other) const {
    return data == other.data && outgoing == other.outgoing &&
           std::memcmp(&answered, &other.answered, sizeof answered) == 0 && offer == other.offer &&
           broken == other.broken;
  }
};

std::string Taken(ComPortControl& control) {
  std::string data;
  BYTE buffer[256];
  while (size_t count = control.TakeData(buffer, sizeof buffer))
    data.append(reinterpret_cast<const char*>(buffer), count);
  return data;
}

Outcome Receive(ComPortControl& control, const std::vector<std::string>& pieces) {
  Outcome outcome;
  for (const std::string& piece : pieces) {
    control.Receive(reinterpret_cast<const BYTE*>(piece.data()), piece.size());
    outcome.data += Taken(control);
  }
  outcome.outgoing = control.Outgoing();
  outcome.answered = control.Answered();
  outcome.offer = control.ComPortOffer();
  outcome.broken = control.Broken();
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::uint32_t seed = provider.ConsumeIntegral<std::uint32_t>();
  const std::string toSend = provider.ConsumeRandomLengthString(64);
  const std::string fromServer = provider.ConsumeRemainingBytesAsString();

  ComPortControl whole;
  whole.AskForSettings();
  const Outcome outcome = Receive(whole, {fromServer});
  ComPortControl split;
  split.AskForSettings();
  Require(Receive(split, PiecesOf(fromServer, seed)) == outcome,
          "the same data, answers and state however the bytes are split");

  if (fromServer.find('\xFF') == std::string::npos)
    Require(outcome.data == fromServer && !outcome.broken,
            "bytes without IAC are the serial port's data, byte for byte");
  Require(outcome.data.size() <= fromServer.size(), "no more data than bytes received");

  DCB dcb{};
  dcb.BaudRate = 38400;
  dcb.ByteSize = 8;
  ports::ApplyFarLineToDcb(outcome.answered, &dcb);
  ports::FarLineSettings line;
  Require(dcb.ByteSize >= 5 && dcb.ByteSize <= 8 && dcb.Parity <= SPACEPARITY &&
              dcb.StopBits <= TWOSTOPBITS && ports::FarLineFromDcb(dcb, &line),
          "the settings answered make a valid DCB");

  if (!whole.Broken()) {
    whole.Sent(whole.Outgoing().size());
    whole.SendData(reinterpret_cast<const BYTE*>(toSend.data()), toSend.size());
    std::string doubled;
    for (const char c : toSend)
      doubled += c == '\xFF' ? std::string("\xFF\xFF") : std::string(1, c);
    Require(whole.Outgoing() == doubled, "data leaves with every 0xFF doubled");
  }
  return 0;
}
