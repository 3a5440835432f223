// The client side of a Telnet connection to a serial port server with the
// Com Port Control option (RFC 2217). It only turns bytes into bytes: what
// the server sent into the serial port's data and the server's answers, and
// the program's data and line settings into what goes to the server. The
// Telnet protocol itself is libtelnet's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32_types/Win32Types.h"
#include "ports/SubnegotiationGate.h"

struct telnet_t;
union telnet_event_t;

namespace ports {

// The far port's line settings in the option's own codes.
struct FarLineSettings {
  uint32_t baud = 0;
  uint8_t data_size = 0;  // 5 to 8
  uint8_t parity = 0;     // 1 none, 2 odd, 3 even, 4 mark, 5 space
  uint8_t stop_size = 0;  // 1 one, 2 two, 3 one and a half
  uint8_t flow = 0;       // 1 none, 2 XON/XOFF, 3 hardware
};

class ComPortControl {
 public:
  enum class Offer { kAwaited, kAccepted, kRefused };
  // What broke the stream for good.
  enum class Fault { kNone, kProtocol, kTooMuchData, kTooMuchOutgoing, kUnagreedOption };

  // The most of the serial port's data that may wait to be taken: what
  // comes while the port waits for the server (negotiation, line settings)
  // is held here, and a server that sends more than this meanwhile is not
  // waited for any longer.
  static constexpr size_t kDataLimit = 64 * 1024;
  // The most that may wait to go to the server. The program's own data is
  // held back far below this (the device takes a write only while little
  // waits); what passes it are answers to a server that keeps asking and
  // does not read them.
  static constexpr size_t kOutgoingLimit = 64 * 1024;

  // Asks the server for Com Port Control, binary transmission both ways and
  // no go-ahead; every other option the server offers or asks for is
  // refused.
  ComPortControl();
  ~ComPortControl();
  ComPortControl(const ComPortControl&) = delete;
  ComPortControl& operator=(const ComPortControl&) = delete;

  // Bytes as they came from the server.
  void Receive(const BYTE* bytes, size_t count);
  // Data for the far serial port; its 0xFF bytes are doubled on the way.
  void SendData(const BYTE* data, size_t count);

  // The serial port's data received so far and not yet taken.
  size_t TakeData(BYTE* into, size_t length);
  bool HasData() const { return !data_.empty(); }
  // The bytes waiting to go to the server, and how many of them went.
  const std::string& Outgoing() const { return outgoing_; }
  void Sent(size_t count) { outgoing_.erase(0, count); }

  Offer ComPortOffer() const { return com_port_; }
  // Whether the Telnet stream broke in a way that cannot be repaired: the
  // server broke the protocol, began a subnegotiation of an option that was
  // never agreed (compression, whose data is never inflated here), or one
  // of the limits above was passed. Nothing is received or sent after it.
  bool Broken() const { return fault_ != Fault::kNone; }
  Fault BrokenBy() const { return fault_; }
  // The fault in a few plain words, for the message of a failed open.
  std::string FaultCause() const;

  // Asks for the far port's line settings, forgetting earlier answers.
  void AskForSettings();
  // Sets the far port's line and DTR and RTS, forgetting earlier answers.
  // The flow control goes only when it is given.
  void SetLine(const FarLineSettings& line, bool send_flow, bool dtr, bool rts);
  // What the server has answered since the last question or setting; a
  // member is 0 until its answer has come.
  const FarLineSettings& Answered() const { return answered_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  static void OnObserved(telnet_t* telnet, telnet_event_t* event, void* self);
  void OnComPortAnswer(const unsigned char* bytes, size_t count);
  void SendCommand(unsigned char command, const unsigned char* value, size_t size);
  void Break(Fault fault);

  telnet_t* telnet_ = nullptr;
  telnet_t* observer_ = nullptr;
  std::string data_;
  std::string outgoing_;
  Offer com_port_ = Offer::kAwaited;
  Fault fault_ = Fault::kNone;
  SubnegotiationGate gate_;
  FarLineSettings answered_;
};

// Line settings between a DCB and the option's codes. False for a DCB value
// the option has no code for.
bool FarLineFromDcb(const DCB& dcb, FarLineSettings* line);
// Fills the line members of dcb from the far port's settings; members the
// option does not know stay as they are.
void ApplyFarLineToDcb(const FarLineSettings& line, DCB* dcb);

}  // namespace ports
