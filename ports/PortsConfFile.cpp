#include "ports/PortsConfFile.h"

#include "files/BoundedRead.h"
#include "files/Folders.h"
#include "files/WholeFile.h"

namespace ports {
namespace {

const char* const kFileName = "ports.conf";

PortsConf WholeFileProblem(const std::string& why) {
  PortsConf conf;
  conf.problems.push_back({0, why});
  return conf;
}

}  // namespace

std::string PortsConfPath() {
  const std::string folder = ConfigFolder();
  // An empty folder is returned as it is; appending to it would give /ports.conf, in the root
  // folder.
  return folder.empty() ? folder : folder + "/" + kFileName;
}

PortsConf ReadPortsConf(const std::string& path) {
  if (path.empty()) return PortsConf();
  const BoundedRead read = ReadBoundedFile(path, kLargestPortsConf);
  switch (read.refusal) {
    case ReadRefusal::None:
      return ParsePortsConf(read.text);
    case ReadRefusal::Missing:
      return PortsConf();
    case ReadRefusal::SymbolicLink:
      return WholeFileProblem("is a symbolic link, which is not followed; none of it is used");
    case ReadRefusal::NotRegularFile:
      return WholeFileProblem("is not a regular file; none of it is used");
    case ReadRefusal::TooLarge:
      return WholeFileProblem("is larger than " + std::to_string(kLargestPortsConf) +
                              " bytes; none of it is used");
    case ReadRefusal::SystemError:
      break;
  }
  return WholeFileProblem("cannot be read: " + read.error);
}

bool UpdatePortsConf(const std::string& path, const PortChanges& changes, std::string* error) {
  // The names are checked before the disk is touched, so one bad name leaves the whole file alone.
  for (int i = 0; i < kPortCount; ++i) {
    std::string problem =
        !changes[i] || changes[i]->empty() ? std::string() : PortNameProblem(*changes[i]);
    if (!problem.empty()) {
      *error = "COM" + std::to_string(i + 1) + ": " + problem;
      return false;
    }
  }
  if (path.empty()) {
    *error = "no folder for ports.conf: neither XDG_CONFIG_HOME nor HOME is set";
    return false;
  }
  // The file as it stands at this moment: the one read when the dialog
  // opened may have changed since.
  const BoundedRead now = ReadBoundedFile(path, kLargestPortsConf);
  // A missing file is no error here: it goes on as empty text, which EditPortsConf starts with the
  // heading.
  if (now.refusal == ReadRefusal::SystemError) {
    *error = path + ": cannot be read, so it is left as it was: " + now.error;
    return false;
  }
  if (!MakeFolderChain(FolderOf(path), error)) return false;
  // The user's own file: whatever another program put in its place is
  // replaced, never written through.
  WholeFileRules rules;
  rules.permissions = 0600;
  rules.ownFile = true;
  std::string failure;
  if (WriteWholeFile(path, EditPortsConf(now.Read() ? now.text : std::string(), changes), &failure,
                     rules))
    return true;
  *error = path + ": " + failure;
  return false;
}

bool WritePortsConf(const std::string& path, const PortNames& names, std::string* error) {
  PortChanges changes;
  // Each entry is set, even for an empty name: that drops the port's line, while an unset entry
  // would leave the line as it is.
  for (int i = 0; i < kPortCount; ++i) changes[i] = names[i];
  return UpdatePortsConf(path, changes, error);
}

}  // namespace ports
