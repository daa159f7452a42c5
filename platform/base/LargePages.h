#pragma once
// Zeroed memory for the large tables a render reserves once (the records, the walk's and the
// painter's buffers), asked of the system in 2 MB pages where it allows them. A render
// touches tens of megabytes of such memory for the first time in every process; in 4 kB
// pages that is thousands of page faults, which cost more than the work done in the pages.
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

namespace platform {

// Zeroed, 2 MB-aligned memory of at least bytes bytes; throws std::bad_alloc when the system
// has none. Pages are still only given memory when first touched.
void* ReserveLargePages(std::size_t bytes);
void ReleaseLargePages(void* memory, std::size_t bytes);

// count objects of T in such memory, left as the zero bytes the system gives: no
// constructor runs, so pages stay untouched until the work first writes them. T must be a
// plain aggregate whose all-zero bytes are a valid value.
template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ZeroedArray(std::size_t count = 1)
        : count_(count), data_(static_cast<T*>(ReserveLargePages(count * sizeof(T)))) {}
    ~ZeroedArray() { ReleaseLargePages(data_, count_ * sizeof(T)); }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    T* Data() const { return data_; }
    std::size_t Count() const { return count_; }

private:
    std::size_t count_;
    T* data_;
};

// The allocator of the large buffers kept in containers (the rasters): a block of at least
// kLargeBlockBytes comes from ReserveLargePages, a smaller one from operator new. A texture
// or a picture of a megabyte is then touched in one or two page faults instead of hundreds,
// each of which costs more than the bytes it brings. Under AddressSanitizer every block
// comes from operator new, so that the sanitizer keeps watching the rasters' edges.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t kLargeBlockBytes = std::numeric_limits<std::size_t>::max();
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr std::size_t kLargeBlockBytes = std::numeric_limits<std::size_t>::max();
#else
inline constexpr std::size_t kLargeBlockBytes = std::size_t{256} << 10;
#endif
#else
inline constexpr std::size_t kLargeBlockBytes = std::size_t{256} << 10;
#endif

template <class T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        if (count * sizeof(T) >= kLargeBlockBytes) return static_cast<T*>(ReserveLargePages(count * sizeof(T)));
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* block, std::size_t count) {
        if (count * sizeof(T) >= kLargeBlockBytes) ReleaseLargePages(block, count * sizeof(T));
        else std::allocator<T>().deallocate(block, count);
    }
    friend bool operator==(const LargeBlockAllocator&, const LargeBlockAllocator&) { return true; }
};

}  // namespace platform
