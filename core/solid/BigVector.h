#pragma once
// The solid's large arrays (a default grid's solid has half a million triangles): vectors
// whose blocks of a quarter megabyte and more come in 2 MB pages, so that touching them
// for the first time costs a few page faults instead of thousands.
#include <vector>

#include "platform/base/LargePages.h"

namespace app::solid {

template <class T>
using BigVector = std::vector<T, platform::LargeBlockAllocator<T>>;

}  // namespace app::solid
