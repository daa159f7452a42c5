#pragma once
// Zeroed memory for the large tables a render reserves once (the records, the walk's and the
// painter's buffers), asked of the system in 2 MB pages where it allows them. A render
// touches tens of megabytes of such memory for the first time in every process; in 4 kB
// pages that is thousands of page faults, which cost more than the work done in the pages.
#include <cstddef>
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

}  // namespace platform
