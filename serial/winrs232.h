// The serial unit: port opening, message sink, writer and receive thread.
#pragma once

#include "serial/AsyncRxThread.h"
#include "serial/AsyncTx.h"
#include "serial/OpenPort.h"
#include "serial/ReportMessage.h"
