#pragma once
// The executable's own path and the names derived from it.
#include <string>

namespace platform {

// Full path of the running executable.
std::string ExecutablePath();

// The folder part of a path, always ending in exactly one "/" ("/" for the root folder).
std::string FolderOf(const std::string& path);

// The application's title: the file name up to its first ".", every letter after the first
// in lower case.
std::string ApplicationTitle(const std::string& executablePath);

// The user's own data folder for the program, ending in "/": xdgDataHome/quorvane/, or
// home/.local/share/quorvane/ when xdgDataHome is unset, empty or relative (as the XDG base
// directory rules say). Empty when neither gives an absolute folder.
std::string UserDataFolder(const char* xdgDataHome, const char* home);
// The same from the environment ($XDG_DATA_HOME, $HOME).
std::string UserDataFolder();

// The folder of an installed program's bundled files: <prefix>/share/quorvane/ for a
// program folder <prefix>/bin/.
std::string SharedDataFolder(const std::string& programFolder);

// The folder the program keeps its default texture in and opens its dialogs in. A program
// run from its build or unpacked folder uses that folder, as long as it may write there. An
// installed one (its bundled texture lies in SharedDataFolder, not beside it), or one whose
// folder is read-only, uses userDataFolder, created when missing; the program folder
// stays the answer when that cannot be created.
std::string WorkFolder(const std::string& programFolder, const std::string& userDataFolder);

// Copies the bundled TEXTURE.bmp (beside the program, else in SharedDataFolder) into a work
// folder other than the program folder that holds none yet, so the texture dialog there
// offers it and the renderer finds it. The copy is written under a temporary name and
// renamed when complete. Returns whether the work folder now holds a TEXTURE.bmp.
bool ProvideDefaultTexture(const std::string& programFolder, const std::string& workFolder);

}  // namespace platform
