/*
 * Finds the program's folders from the environment and handles paths as text. Looking a folder up
 * does not create it; MakeFolderChain does that separately.
 */
#include "files/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char ProgramFolder[] = "brennick-console-setup";

// The variable's value when it is an absolute path, else nothing.
std::string AbsoluteFrom(const char* variable) {
  // A relative value counts as unset, so the result never depends on the working directory.
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] == '/' ? value : "";
}

// The program's folder in the folder that `variable` names, else in
// `underHome` below the home folder.
std::string ProgramFolderIn(const char* variable, const char* underHome) {
  std::string base = AbsoluteFrom(variable);
  if (base.empty()) {
    const std::string home = AbsoluteFrom("HOME");
    // Without a usable home the result is empty, which callers must check before building paths on
    // it.
    if (home.empty()) return "";
    base = home + "/" + underHome;
  }
  return base + "/" + ProgramFolder;
}

}  // namespace

std::string ConfigFolder() { return ProgramFolderIn("XDG_CONFIG_HOME", ".config"); }

std::string StateFolder() { return ProgramFolderIn("XDG_STATE_HOME", ".local/state"); }

std::string FolderOf(const std::string& path) {
  // "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

bool MakeFolderChain(const std::string& folder, std::string* error) {
  // The search starts past a leading slash. For "/a/b" it makes "/a" first, then finds no more
  // slashes and makes the whole path.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // A part that exists already is accepted and keeps its own mode; 0700 applies only to new
    // ones.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // mkdir also reports EEXIST for a plain file, so the last part is checked here; stat accepts a
  // link to a folder.
  struct stat status;
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    *error = folder + ": not a folder";
    return false;
  }
  return true;
}
