/*
 * Looks at what the path leads to before opening it, then reads up to one byte past the limit and
 * hands the text over only when it fits. On failure `text` stays as it was.
 */
#include "ctl/InputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

bool ReadInputFile(const std::string& path, std::string* text, std::string* error) {
  std::error_code failure;
  const std::filesystem::file_status status = std::filesystem::status(path, failure);
  if (failure) {
    *error = failure == std::errc::no_such_file_or_directory ? "no such file" : failure.message();
    return false;
  }
  // Turned away before the open, which on a named pipe could wait for a writer.
  if (!std::filesystem::is_regular_file(status)) {
    *error = "not a regular file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  // One byte more than allowed tells a file that grew past the limit since
  // its size was looked at.
  std::string read(LargestInputFile + 1, '\0');
  file.read(&read[0], static_cast<std::streamsize>(read.size()));
  // A file shorter than the buffer sets eof and fail, not bad.
  if (file.bad()) {
    *error = "cannot be read";
    return false;
  }
  read.resize(static_cast<size_t>(file.gcount()));
  if (read.size() > LargestInputFile) {
    *error = "larger than " + std::to_string(LargestInputFile / 1024) + " KiB";
    return false;
  }
  *text = std::move(read);
  return true;
}
