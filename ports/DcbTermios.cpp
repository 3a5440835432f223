/*
 * Translates line settings between a Windows DCB and a POSIX termios, in both directions. One
 * table of speeds serves both ways, with small converters for data bits, parity and stop bits. The
 * functions change only structures in memory, so reading a terminal's settings and putting new
 * ones into effect is left to the caller. MergeWithLastSet combines a DCB read back with the one
 * last set, because a termios cannot hold all that a DCB says.
 */
#include "ports/DcbTermios.h"

#include <cstring>

namespace ports {
namespace {

struct SpeedCode {
  DWORD baud;
  speed_t speed;
};

const SpeedCode kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

BYTE ByteSizeOf(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5:
      return 5;
    case CS6:
      return 6;
    case CS7:
      return 7;
    default:
      return 8;
  }
}

// CMSPAR makes the parity bit constant, and PARODD then picks its value: PARENB | CMSPAR | PARODD
// is mark, and without PARODD it is space.
BYTE ParityOf(tcflag_t cflag) {
  if (!(cflag & PARENB)) return NOPARITY;
  if (cflag & CMSPAR) return (cflag & PARODD) ? MARKPARITY : SPACEPARITY;
  return (cflag & PARODD) ? ODDPARITY : EVENPARITY;
}

bool SizeFlag(BYTE byte_size, tcflag_t* flag) {
  switch (byte_size) {
    case 5:
      *flag = CS5;
      return true;
    case 6:
      *flag = CS6;
      return true;
    case 7:
      *flag = CS7;
      return true;
    case 8:
      *flag = CS8;
      return true;
    default:
      return false;
  }
}

bool ParityFlags(BYTE parity, tcflag_t* flags) {
  switch (parity) {
    case NOPARITY:
      *flags = 0;
      return true;
    case ODDPARITY:
      *flags = PARENB | PARODD;
      return true;
    case EVENPARITY:
      *flags = PARENB;
      return true;
    case MARKPARITY:
      *flags = PARENB | PARODD | CMSPAR;
      return true;
    case SPACEPARITY:
      *flags = PARENB | CMSPAR;
      return true;
    default:
      return false;
  }
}

// One and a half stop bits exist only with 5 data bits, where the terminal's
// "two stop bits" means one and a half.
bool StopFlag(BYTE stop_bits, BYTE byte_size, tcflag_t* flag) {
  switch (stop_bits) {
    case ONESTOPBIT:
      *flag = 0;
      return true;
    case ONE5STOPBITS:
      *flag = CSTOPB;
      return byte_size == 5;
    case TWOSTOPBITS:
      *flag = CSTOPB;
      return true;
    default:
      return false;
  }
}

void SetFlag(tcflag_t* flags, tcflag_t flag, bool on) {
  if (on) {
    *flags |= flag;
  } else {
    *flags &= ~flag;
  }
}

}  // namespace

bool SpeedForBaud(DWORD baud, speed_t* speed) {
  for (const SpeedCode& code : kSpeeds) {
    if (code.baud == baud) {
      *speed = code.speed;
      return true;
    }
  }
  return false;
}

// Gives 0 for a speed outside the table. SpeedForBaud knows no 0, so such a DCB is refused if it
// is applied unchanged.
DWORD BaudForSpeed(speed_t speed) {
  for (const SpeedCode& code : kSpeeds) {
    if (code.speed == speed) return code.baud;
  }
  return 0;
}

DCB DcbFromTermios(const termios& settings) {
  DCB dcb;
  std::memset(&dcb, 0, sizeof dcb);
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = BaudForSpeed(cfgetospeed(&settings));
  dcb.fBinary = 1;
  dcb.fParity = (settings.c_iflag & INPCK) ? 1 : 0;
  dcb.fOutxCtsFlow = (settings.c_cflag & CRTSCTS) ? 1 : 0;
  // A termios does not record the state of DTR and RTS, so both are reported as enabled, even
  // under CRTSCTS.
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fOutX = (settings.c_iflag & IXON) ? 1 : 0;
  dcb.fInX = (settings.c_iflag & IXOFF) ? 1 : 0;
  dcb.ByteSize = ByteSizeOf(settings.c_cflag);
  dcb.Parity = ParityOf(settings.c_cflag);
  if (settings.c_cflag & CSTOPB) {
    dcb.StopBits = dcb.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS;
  } else {
    dcb.StopBits = ONESTOPBIT;
  }
  dcb.XonChar = static_cast<char>(settings.c_cc[VSTART]);
  dcb.XoffChar = static_cast<char>(settings.c_cc[VSTOP]);
  return dcb;
}

DWORD ApplyDcbToTermios(const DCB& dcb, termios* settings) {
  speed_t speed;
  tcflag_t size_flag, parity_flags, stop_flag;
  // Every value is converted before settings is touched, so an unsupported one leaves it
  // unchanged. One and a half stop bits with 8 data bits end here, for example.
  if (!SpeedForBaud(dcb.BaudRate, &speed) || !SizeFlag(dcb.ByteSize, &size_flag) ||
      !ParityFlags(dcb.Parity, &parity_flags) ||
      !StopFlag(dcb.StopBits, dcb.ByteSize, &stop_flag)) {
    return ERROR_INVALID_PARAMETER;
  }
  if (cfsetispeed(settings, speed) != 0 || cfsetospeed(settings, speed) != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  tcflag_t& cflag = settings->c_cflag;
  // The old bits must go first: CSIZE is a field of several bits, and CS7 merged into CS8 would
  // still read as CS8.
  cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
  cflag |= size_flag | parity_flags | stop_flag;
  SetFlag(&cflag, CRTSCTS, dcb.fOutxCtsFlow != 0);
  // A COM port never hangs up the program and always receives.
  cflag |= CLOCAL | CREAD;

  tcflag_t& iflag = settings->c_iflag;
  // Input parity checking needs a parity to check, so fParity set together with NOPARITY leaves
  // INPCK off.
  SetFlag(&iflag, INPCK, dcb.fParity != 0 && dcb.Parity != NOPARITY);
  SetFlag(&iflag, IXON, dcb.fOutX != 0);
  SetFlag(&iflag, IXOFF, dcb.fInX != 0);
  // Without software flow control the terminal keeps its own start and stop characters.
  if (dcb.fOutX || dcb.fInX) {
    settings->c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    settings->c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
  }
  // Reads are timed by the port's COMMTIMEOUTS, never by the terminal.
  settings->c_cc[VMIN] = 0;
  settings->c_cc[VTIME] = 0;
  return ERROR_SUCCESS;
}

// Starts from last_set, so data bits, parity and the DTR and RTS modes stay as the program set
// them, while speed and flow control come from the device.
DCB MergeWithLastSet(const DCB& last_set, const DCB& device) {
  DCB merged = last_set;
  merged.DCBlength = sizeof(DCB);
  merged.BaudRate = device.BaudRate;
  merged.fOutxCtsFlow = device.fOutxCtsFlow;
  merged.fOutX = device.fOutX;
  merged.fInX = device.fInX;
  merged.XonChar = device.XonChar;
  merged.XoffChar = device.XoffChar;
  // The terminal cannot tell one and a half stop bits from two once a
  // pseudo-terminal has forced 8 data bits.
  bool kept_one_and_a_half = last_set.StopBits == ONE5STOPBITS && device.StopBits == TWOSTOPBITS;
  // With 5 data bits and ONE5STOPBITS set, a device forced to 8 bits reads back as TWOSTOPBITS,
  // and ONE5STOPBITS is kept. A device that reports ONESTOPBIT still overrides it.
  if (!kept_one_and_a_half) merged.StopBits = device.StopBits;
  return merged;
}

}  // namespace ports
