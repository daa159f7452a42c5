#pragma once
// What the last Start command did, for a driver that reports on it.
#include <cstdint>
#include <string>

namespace app {

struct StartStatistics {
    bool Finished = false;    // the painter pass ran to its end
    int32_t Records = 0;      // records the walk filled (PatchCount - 1)
    int64_t Triangles = 0;    // DrawTriangle calls
    int64_t Repaints = 0;     // repaints of the view's picture
    std::string ErrorText;    // the text of the error that ended it, or empty
    double WalkMs = 0;        // set-up and walk
    double SortMs = 0;
    double PaintMs = 0;
};

}  // namespace app
