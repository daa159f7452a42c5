// The large zeroed tables of a render, in the page's memory. A WebAssembly module has one
// linear memory that only grows and has no pages to map or advise, so the tables come from
// the allocator, zeroed and aligned as the render expects.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/base/LargePages.h"

namespace platform {

namespace {

// The alignment the native tables get; the render's own types need far less.
constexpr std::size_t kTableAlignment = 64;

std::size_t Rounded(std::size_t bytes) {
    const std::size_t size = bytes == 0 ? 1 : bytes;
    return (size + kTableAlignment - 1) / kTableAlignment * kTableAlignment;
}

}  // namespace

void* ReserveLargePages(std::size_t bytes) {
    const std::size_t size = Rounded(bytes);
    void* memory = std::aligned_alloc(kTableAlignment, size);
    if (memory == nullptr) throw std::bad_alloc();
    std::memset(memory, 0, size);
    return memory;
}

void ReleaseLargePages(void* memory, std::size_t /*bytes*/) { std::free(memory); }

}  // namespace platform
