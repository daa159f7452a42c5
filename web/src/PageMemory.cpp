// The large zeroed tables of a render, in the page's memory. A WebAssembly module has one
// linear memory that only grows, zero-filled, and has no pages to map or advise.
//
// The tables a renderer reserves once for its life (tens of megabytes: the walk's, the
// painter's and the evaluators' buffers) are cut from fresh memory at the end of the heap:
// the allocator never gives memory back to the heap's end, so what lies beyond it has never
// been written and is zero, and no page of it is touched until the render uses it, as the
// native build's mappings. Clearing them instead cost the page's first picture about half a
// second. Smaller blocks (textures, pictures), which come and go, use the allocator, zeroed.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/LargePages.h"

namespace platform {

namespace {

// The alignment the native tables get a cache line of; the render's own types need less.
constexpr std::size_t kTableAlignment = 64;
// From this size on a block is one of the renderer's lasting tables.
constexpr std::size_t kLastingTableBytes = std::size_t{4} << 20;

std::size_t Rounded(std::size_t bytes) {
    const std::size_t size = bytes == 0 ? 1 : bytes;
    return (size + kTableAlignment - 1) / kTableAlignment * kTableAlignment;
}

}  // namespace

void* ReserveLargePages(std::size_t bytes) {
    const std::size_t size = Rounded(bytes);
    if (size >= kLastingTableBytes) {
        void* end = sbrk(static_cast<intptr_t>(size + kTableAlignment));
        if (end == reinterpret_cast<void*>(-1)) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(end);
        return reinterpret_cast<void*>((start + kTableAlignment - 1) / kTableAlignment * kTableAlignment);
    }
    void* memory = std::aligned_alloc(kTableAlignment, size);
    if (memory == nullptr) throw std::bad_alloc();
    std::memset(memory, 0, size);
    return memory;
}

// A lasting table stays with the page: a renderer lives as long as the page's worker.
void ReleaseLargePages(void* memory, std::size_t bytes) {
    if (Rounded(bytes) < kLastingTableBytes) std::free(memory);
}

}  // namespace platform
