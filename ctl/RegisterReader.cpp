#include "ctl/RegisterReader.h"

#include "protocol/Commands.h"
#include "protocol/ReplyTiming.h"
#include "protocol/ReplyValue.h"

namespace {

// The longest the window waits for a reply: two ticks of its 100 ms timer.
const std::chrono::milliseconds ReplyWait(200);

}  // namespace

void RegisterReader::LetLateReplyPass() {
  const ConsoleLine::Clock::time_point until = lastReadSentAt_ + LateReplyLimit;
  while (line_.NextLine(until)) {
  }
  replyMayBeLate_ = false;
}

std::optional<int> RegisterReader::Read(int address) {
  lastReplyUnreadable_ = false;
  if (replyMayBeLate_) LetLateReplyPass();
  // A stop request ends the wait above early; nothing more is sent then.
  if (line_.Stopping()) return std::nullopt;
  line_.DropReceived();
  lastReadSentAt_ = ConsoleLine::Clock::now();
  if (!line_.Send(ReadRegisterCommand(address))) return std::nullopt;
  std::optional<ConsoleLine::Line> reply = line_.NextLine(lastReadSentAt_ + ReplyWait);
  if (!reply) {
    replyMayBeLate_ = true;
    return std::nullopt;
  }
  int value = ReplyValue(reply->text.c_str(), reply->end);
  lastReplyUnreadable_ = value == NoReply;
  // A piece cut from noise came in the reply's place: the reply itself may
  // still come, behind the noise.
  if (reply->end == LineEnd::Cut) replyMayBeLate_ = true;
  if (value == NoReply) return std::nullopt;
  return value;
}
