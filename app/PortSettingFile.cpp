#include "app/PortSettingFile.h"

#include <cstdio>
#include <cstring>

namespace {

const int PortCount = 4;

}  // namespace

int PortIndexFromFile(const char* path) {
  FILE* file = fopen(path, "r");
  if (file == nullptr) return 0;
  // At most 15 characters of the first line; the rest is never looked at.
  char line[16] = "";
  bool read = fgets(line, sizeof line, file) != nullptr;
  fclose(file);
  if (!read) return 0;
  char* lineFeed = strchr(line, '\n');
  if (lineFeed != nullptr) *lineFeed = '\0';
  int index = line[0] - '0';
  if (index < 0 || index >= PortCount) return 0;
  return index;
}

void WritePortSettingFile(const char* path, int index) {
  // Binary mode, so that the line end is CR LF on every platform.
  FILE* file = fopen(path, "wb");
  if (file == nullptr) return;
  fprintf(file, "%d\r\n", index);
  fclose(file);
}
