#pragma once
// The fonts libwmf needs to draw any Windows metafile, kept apart from Metafile.h so that
// code without Qt's headers can ask about them.
#include <string>

namespace platform {

// The folder libwmf looks for its fonts in (the Debian package fonts-urw-base35).
inline constexpr const char* kWmfFontFolder = "/usr/share/fonts/type1/urw-base35";

// Whether a folder holds every font file libwmf maps the Windows font names to.
bool HoldsWmfFonts(const std::string& folder);

}  // namespace platform
