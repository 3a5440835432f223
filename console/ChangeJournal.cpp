#include "console/ChangeJournal.h"

#include "console/LinkSupervisor.h"
#include "journal/ChangeEntry.h"
#include "journal/JournalQueue.h"
#include "platform/vcl/vcl.h"
#include "serial/Link.h"
#include "serial/ReportMessage.h"

namespace {

// A journal that cannot be written holds nothing back: the terminal shows
// one line naming the file and the cause, once per run.
void TellFailure(const std::string& path, const std::string& error) {
  TThread::Queue(nullptr, [path, error] {
    ReportMessage("Change journal %s %s; changes are sent all the same", path.c_str(),
                  error.c_str());
  });
}

// Made at the first change and kept for the whole run: its thread waits for
// lines and costs nothing meanwhile.
JournalQueue& Queue() {
  static JournalQueue* queue = new JournalQueue(TellFailure);
  return *queue;
}

void JournalChange(const ChangeNote& note, const std::string& port, const std::string& device,
                   const std::string& command) {
  const JournalEntry entry =
      ChangeEntry(WindowProgram, port, device, note.setting, note.oldValue, note.newValue, command);
  Queue().Append(FindJournalFile(), JournalLine(entry));
}

}  // namespace

SentChange::SentChange(ChangeNote note, size_t commands)
    : Note(std::move(note)),
      Port("COM" + std::to_string(PortIndex + 1)),
      Device(LinkDevice),
      Left(commands) {}

void SentChange::CommandEnded(const std::string& command, bool whole) {
  if (whole) Sent += command;
  if (Left > 0) --Left;
  if (Left == 0 && !Sent.empty()) JournalChange(Note, Port, Device, Sent);
}

bool FlushChangeJournal(std::chrono::milliseconds limit) { return Queue().Flush(limit); }
