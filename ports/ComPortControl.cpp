#include "ports/ComPortControl.h"

#include <cstddef>
#include <cstring>

#include <libtelnet.h>

namespace ports {
namespace {

const unsigned char kComPortOption = 44;
const unsigned char kCompressOption = 85;
const unsigned char kCompress2Option = 86;

// Commands of the option; the server answers each with its code plus 100.
const unsigned char kSetBaudRate = 1;
const unsigned char kSetDataSize = 2;
const unsigned char kSetParity = 3;
const unsigned char kSetStopSize = 4;
const unsigned char kSetControl = 5;
const unsigned char kServerAnswer = 100;

// Values of SET-CONTROL.
const unsigned char kAskFlow = 0;
const unsigned char kDtrOn = 8;
const unsigned char kDtrOff = 9;
const unsigned char kRtsOn = 11;
const unsigned char kRtsOff = 12;
const unsigned char kLastFlowCode = 3;

// Binary transmission keeps the server from turning CR into CR NUL, and
// suppress-go-ahead is what every serial port server runs with; we offer
// Com Port Control, the server has no need to. Options not listed here are
// refused, whichever side raises them.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {kComPortOption, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

}  // namespace

ComPortControl::ComPortControl() : gate_(kComPortOption) {
  telnet_ = telnet_init(kOptions, &ComPortControl::OnEvent, 0, this);
  // libtelnet answers a refusal of an option it asked for without telling
  // anyone; a second parser in proxy mode, which only reports, sees it.
  observer_ = telnet_init(nullptr, &ComPortControl::OnObserved, TELNET_FLAG_PROXY, this);
  if (telnet_ == nullptr || observer_ == nullptr) {
    Break(Fault::kProtocol);
    return;
  }
  telnet_negotiate(telnet_, TELNET_WILL, kComPortOption);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
}

ComPortControl::~ComPortControl() {
  if (telnet_ != nullptr) telnet_free(telnet_);
  if (observer_ != nullptr) telnet_free(observer_);
}

// The gate stops the stream before a subnegotiation of another option
// reaches either parser: libtelnet would start inflating on COMPRESS2 even
// in the observer, whatever its option table says. The two parsers take the
// bytes one at a time, in turn, so that what the observer sees and what the
// parser does keep the server's order: a server that accepts Com Port
// Control and then refuses it within one read has refused it, however the
// bytes happened to be split.
void ComPortControl::Receive(const BYTE* bytes, size_t count) {
  if (Broken()) return;
  const size_t admitted = gate_.Admit(bytes, count);
  for (size_t i = 0; i < admitted && !Broken(); ++i) {
    const char* byte = reinterpret_cast<const char*>(bytes + i);
    telnet_recv(observer_, byte, 1);
    telnet_recv(telnet_, byte, 1);
  }
  if (gate_.Closed()) Break(Fault::kUnagreedOption);
}

void ComPortControl::SendData(const BYTE* data, size_t count) {
  if (!Broken()) telnet_send(telnet_, reinterpret_cast<const char*>(data), count);
}

void ComPortControl::Break(Fault fault) {
  if (fault_ == Fault::kNone) fault_ = fault;
}

std::string ComPortControl::FaultCause() const {
  const std::string limit = std::to_string(kDataLimit / 1024) + " KiB";
  switch (fault_) {
    case Fault::kNone:
      return std::string();
    case Fault::kProtocol:
      return "the server broke the Telnet protocol";
    case Fault::kTooMuchData:
      return "the server sent more than " + limit +
             " of data while the port waited for its answers";
    case Fault::kTooMuchOutgoing:
      return "more than " + limit + " waits to go to the server, which reads nothing";
    case Fault::kUnagreedOption: {
      const int option = gate_.RefusedOption();
      const bool compression = option == kCompressOption || option == kCompress2Option;
      return "the server began to use Telnet option " + std::to_string(option) +
             (compression ? " (compression)" : "") + ", which was never agreed";
    }
  }
  return std::string();
}

size_t ComPortControl::TakeData(BYTE* into, size_t length) {
  size_t count = std::min(length, data_.size());
  std::memcpy(into, data_.data(), count);
  data_.erase(0, count);
  return count;
}

void ComPortControl::AskForSettings() {
  answered_ = {};
  const unsigned char zero[4] = {0, 0, 0, 0};
  SendCommand(kSetBaudRate, zero, 4);
  SendCommand(kSetDataSize, zero, 1);
  SendCommand(kSetParity, zero, 1);
  SendCommand(kSetStopSize, zero, 1);
  SendCommand(kSetControl, &kAskFlow, 1);
}

void ComPortControl::SetLine(const FarLineSettings& line, bool send_flow, bool dtr, bool rts) {
  answered_ = {};
  const unsigned char baud[4] = {
      static_cast<unsigned char>(line.baud >> 24), static_cast<unsigned char>(line.baud >> 16),
      static_cast<unsigned char>(line.baud >> 8), static_cast<unsigned char>(line.baud)};
  SendCommand(kSetBaudRate, baud, 4);
  SendCommand(kSetDataSize, &line.data_size, 1);
  SendCommand(kSetParity, &line.parity, 1);
  SendCommand(kSetStopSize, &line.stop_size, 1);
  if (send_flow) SendCommand(kSetControl, &line.flow, 1);
  const unsigned char dtr_code = dtr ? kDtrOn : kDtrOff;
  const unsigned char rts_code = rts ? kRtsOn : kRtsOff;
  SendCommand(kSetControl, &dtr_code, 1);
  SendCommand(kSetControl, &rts_code, 1);
}

void ComPortControl::SendCommand(unsigned char command, const unsigned char* value, size_t size) {
  if (Broken()) return;
  unsigned char buffer[5] = {command};
  std::memcpy(buffer + 1, value, size);
  telnet_subnegotiation(telnet_, kComPortOption, reinterpret_cast<const char*>(buffer), size + 1);
}

void ComPortControl::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  ComPortControl* control = static_cast<ComPortControl*>(self);
  // libtelnet goes on with the rest of a chunk after a fault; none of it
  // counts any more.
  if (control->Broken()) return;
  switch (event->type) {
    case TELNET_EV_DATA:
      if (control->data_.size() + event->data.size > kDataLimit) {
        control->Break(Fault::kTooMuchData);
        break;
      }
      control->data_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      if (control->outgoing_.size() + event->data.size > kOutgoingLimit) {
        control->Break(Fault::kTooMuchOutgoing);
        break;
      }
      control->outgoing_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_DO:
      if (event->neg.telopt == kComPortOption) control->com_port_ = Offer::kAccepted;
      break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event->sub.telopt == kComPortOption) {
        control->OnComPortAnswer(reinterpret_cast<const unsigned char*>(event->sub.buffer),
                                 event->sub.size);
      }
      break;
    case TELNET_EV_ERROR:
      control->Break(Fault::kProtocol);
      break;
    default:
      // Notifications of line and modem state, flow-control hints and
      // warnings change nothing here.
      break;
  }
}

void ComPortControl::OnObserved(telnet_t*, telnet_event_t* event, void* self) {
  if (event->type == TELNET_EV_DONT && event->neg.telopt == kComPortOption) {
    static_cast<ComPortControl*>(self)->com_port_ = Offer::kRefused;
  }
}

void ComPortControl::OnComPortAnswer(const unsigned char* bytes, size_t count) {
  if (count < 2 || bytes[0] <= kServerAnswer) return;
  switch (bytes[0] - kServerAnswer) {
    case kSetBaudRate:
      if (count >= 5) {
        answered_.baud = (uint32_t(bytes[1]) << 24) | (uint32_t(bytes[2]) << 16) |
                         (uint32_t(bytes[3]) << 8) | uint32_t(bytes[4]);
      }
      break;
    case kSetDataSize:
      answered_.data_size = bytes[1];
      break;
    case kSetParity:
      answered_.parity = bytes[1];
      break;
    case kSetStopSize:
      answered_.stop_size = bytes[1];
      break;
    case kSetControl:
      // Answers about DTR and RTS are not waited for: a server in front of a
      // line without modem lines gives none.
      if (bytes[1] >= 1 && bytes[1] <= kLastFlowCode) answered_.flow = bytes[1];
      break;
    default:
      break;
  }
}

bool FarLineFromDcb(const DCB& dcb, FarLineSettings* line) {
  static const uint8_t kParityCodes[] = {1, 2, 3, 4, 5};  // NOPARITY .. SPACEPARITY
  static const uint8_t kStopCodes[] = {1, 3, 2};          // ONESTOPBIT, ONE5, TWO
  if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
      dcb.StopBits > TWOSTOPBITS) {
    return false;
  }
  line->baud = dcb.BaudRate;
  line->data_size = dcb.ByteSize;
  line->parity = kParityCodes[dcb.Parity];
  line->stop_size = kStopCodes[dcb.StopBits];
  if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) {
    line->flow = 3;
  } else if (dcb.fOutX || dcb.fInX) {
    line->flow = 2;
  } else {
    line->flow = 1;
  }
  return true;
}

void ApplyFarLineToDcb(const FarLineSettings& line, DCB* dcb) {
  static const BYTE kParities[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
  static const BYTE kStopBits[] = {ONESTOPBIT, TWOSTOPBITS, ONE5STOPBITS};
  if (line.baud != 0) dcb->BaudRate = line.baud;
  if (line.data_size >= 5 && line.data_size <= 8) dcb->ByteSize = line.data_size;
  if (line.parity >= 1 && line.parity <= 5) dcb->Parity = kParities[line.parity - 1];
  if (line.stop_size >= 1 && line.stop_size <= 3) dcb->StopBits = kStopBits[line.stop_size - 1];
  if (line.flow >= 1 && line.flow <= kLastFlowCode) {
    dcb->fOutxCtsFlow = line.flow == 3;
    dcb->fOutX = line.flow == 2;
    dcb->fInX = line.flow == 2;
  }
}

}  // namespace ports
