// The widget tests run on Qt's offscreen platform unless the environment names another
// one. Set before main() makes the QApplication, so that listing the tests at build time
// also works on a machine without a display.
#include <cstdlib>

namespace {

// setenv with overwrite 0 keeps a platform the environment already names.
const bool kOffscreenChosen = setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;

}  // namespace
