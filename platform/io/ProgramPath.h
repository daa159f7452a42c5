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

}  // namespace platform
