// Containers on the large-block allocator: blocks on either side of the size that sends
// them to large pages hold what was written, whichever way a container grows, shrinks or is
// copied.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/base/Bitmap24.h"
#include "platform/base/LargePages.h"

namespace {

using LargeBlockBytes = std::vector<uint8_t, platform::LargeBlockAllocator<uint8_t>>;

uint8_t ByteAt(size_t i) { return static_cast<uint8_t>(i * 131 + (i >> 9)); }

TEST(LargeBlockTest, ContainersKeepTheirBytesAcrossTheLargeBlockSize) {
    const size_t large = size_t{256} << 10;  // the size from which blocks are large pages
    LargeBlockBytes bytes;
    for (size_t i = 0; i < 3 * large; ++i) bytes.push_back(ByteAt(i));  // small blocks, then large
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], ByteAt(i)) << i;
    const LargeBlockBytes copy = bytes;
    bytes.resize(large - 1);
    bytes.shrink_to_fit();  // back into a small block
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], ByteAt(i)) << i;
    for (size_t i = 0; i < copy.size(); ++i) ASSERT_EQ(copy[i], ByteAt(i)) << i;

    // A raster resized across the size comes back white each time.
    platform::Bitmap24 raster(1000, 1000);
    raster.Fill(1, 2, 3);
    for (const int side : {10, 1000, 300, 296, 2}) {
        raster.SetSize(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < 3 * side; ++x) ASSERT_EQ(raster.ScanLine(y)[x], 255) << side;
    }
}

}  // namespace
