// The program's folders in the user's home, as the XDG base directory rules
// place them on Linux and as Windows places a program's own on Windows
// (files/windows/), and the folder helpers that files written there need.
#pragma once

#include <string>

// $XDG_CONFIG_HOME/brennick-console-setup, else
// $HOME/.config/brennick-console-setup; empty when neither variable holds
// an absolute path (a relative one counts as unset, as the rules say).
// On Windows %APPDATA%\Brennick Console Setup.
std::string ConfigFolder();

// $XDG_STATE_HOME/brennick-console-setup, else
// $HOME/.local/state/brennick-console-setup; empty as above. On Windows
// %LOCALAPPDATA%\Brennick Console Setup.
std::string StateFolder();

// The folder a path lies in: "." for a bare name, "/" for a name at the root
// (on Windows "C:\" and "\\server\share\", and "/" or "\" between names).
std::string FolderOf(const std::string& path);

// The path of `name` in `folder`, with the platform's separator.
std::string InFolder(const std::string& folder, const std::string& name);

// Makes the folder and those above it that are missing, each for the user
// alone (mode 0700; on Windows the access rules of the user's profile that
// it is made in): the program's own folders hold what is the user's.
// False with `error` naming the folder that could not be made and why.
bool MakeFolderChain(const std::string& folder, std::string* error);
