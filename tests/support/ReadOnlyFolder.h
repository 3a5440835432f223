// A folder that cannot be written to, for this process and the programs it
// starts: by its permissions for an ordinary user, and for root, whom
// permissions do not stop, by a read-only bind mount in a mount namespace of
// the calling thread's own (a test runs on the main thread, and the
// programs it starts from there inherit it). Writable again when the object
// goes, so that the test's folder can be removed.
#pragma once

#include <string>

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // False when the folder could not be made read-only; a test must then
  // skip rather than pass for a folder that can still be written.
  bool Made() const { return made_; }
  const std::string& Why() const { return why_; }

 private:
  bool Make();
  bool Fail(const std::string& what);

  std::string folder_;
  bool mounted_ = false;
  bool made_ = false;
  std::string why_;
};
