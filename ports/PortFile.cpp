#include "ports/PortFile.h"

namespace ports {

// The stand-in's CreateFileA takes the program's own port names.
std::string PortFileName(const std::string& port) { return port; }

// The stand-in's CreateFileA has recorded why it failed.
void NoteOpenFailure(const std::string&, unsigned long) {}

}  // namespace ports
