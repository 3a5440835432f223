// The port setting file: the chosen COM port kept across runs as one line,
// the port digit and CR LF.
#pragma once

// The port index stored in the file, 0 to 3 for COM1 to COM4. Only the first
// character of the first line counts. A missing or empty file, or one whose
// first character is not a digit 0 to 3, gives 0: no other value may reach
// the port table.
int PortIndexFromFile(const char* path);

// Writes the index as its digit followed by CR LF, replacing the file. A file
// that cannot be opened for writing is left alone, without a word.
void WritePortSettingFile(const char* path, int index);
