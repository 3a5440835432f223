/*
 * Reads a setting file into memory up to a size limit, and replaces one by way of a temporary
 * file. Both functions return false with the cause in error, and leave error alone on success. A
 * write creates, fills and closes the temporary file before the rename, so a failure up to then
 * leaves path as it was.
 */
#include "console/SettingFileStore.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

const int TemporaryNameAttempts = 16;

std::string TemporaryName(const std::string& path, int attempt) {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // For "a.conf", ticks 123456789 and attempt 0 this gives "a.conf.saving-456789-0". The same
  // directory keeps the rename within one file system.
  return path + ".saving-" + std::to_string(ticks % 1000000) + "-" + std::to_string(attempt);
}

}  // namespace

bool ReadSettingFileText(const std::string& path, std::string* text, std::string* error) {
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (failure) {
    *error = failure.message();
    return false;
  }
  // Checked before the open, which could block on a FIFO. A link to a regular file passes, since
  // status follows links.
  if (!fs::is_regular_file(status)) {
    *error = "it is not a regular file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  // Read one byte past the limit to know that it was passed.
  text->clear();
  std::istreambuf_iterator<char> in(file), end;
  for (; in != end && text->size() <= LongestSettingFile; ++in) text->push_back(*in);
  // 1048576 bytes pass; the loop stops at 1048577, which is refused.
  if (text->size() > LongestSettingFile) {
    *error = "it is longer than a setting file can be (1 MiB)";
    return false;
  }
  if (file.bad()) {
    *error = "it could not be read to its end";
    return false;
  }
  return true;
}

bool WriteSettingFileText(const std::string& path, const std::string& text, std::string* error) {
  // "x": the new file is made here and now, never opened through a link.
  std::string temporary;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < TemporaryNameAttempts && file == nullptr; ++attempt) {
    temporary = TemporaryName(path, attempt);
    file = std::fopen(temporary.c_str(), "wx");
    // Only a taken name is worth another attempt.
    if (file == nullptr && errno != EEXIST) break;
  }
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Saved now because fclose may change errno.
  const int writeError = errno;
  // Buffered bytes may reach the disk only here, so a full disk can first show as a failed close.
  const bool closed = std::fclose(file) == 0;
  std::error_code failure;
  if (!written || !closed) {
    *error = std::strerror(written ? errno : writeError);
    fs::remove(temporary, failure);
    return false;
  }
  fs::rename(temporary, path, failure);
  if (failure) {
    *error = failure.message();
    fs::remove(temporary, failure);
    return false;
  }
  return true;
}
