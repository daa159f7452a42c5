#pragma once
// A file name's extension, which picks a file's format in every front end.
#include <string>

namespace platform {

// The extension after the last dot of the file name's last part, in lower case (ASCII
// letters only, whatever the locale); empty when the name has no dot.
std::string LowerCaseExtension(const std::string& path);

}  // namespace platform
