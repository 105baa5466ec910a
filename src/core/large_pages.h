// Asking the kernel to back large fresh buffers with 2 MiB pages before they are first written:
// one page fault per 2 MiB instead of one per 4 KiB, which is most of the cost of filling a new
// plane, and fewer translation misses while it is read. Only advice: where it is not taken the
// buffer is the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "core/plane.h"

namespace orv {

// The whole pages of `bytes` bytes from `data`, when there are at least 8 MiB of them.
inline void preferLargePages(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < (std::size_t{8} << 20)) return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + page - 1) / page * page, last = (start + bytes) / page * page;
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

// The samples of a plane just allocated, before they are first written.
template <class T>
void preferLargePages(Plane<T>& plane)
{
    preferLargePages(plane.data(), plane.size() * sizeof(T));
}

// Frees what allocateLargeUninitialized gave.
struct FreeLargeBuffer {
    void operator()(void* p) const { std::free(p); }
};

// `count` entries whose values are left unset; from 8 MiB on, on 2 MiB boundaries and backed by
// large pages where the kernel agrees.
template <class T>
std::unique_ptr<T[], FreeLargeBuffer> allocateLargeUninitialized(std::size_t count)
{
    constexpr std::size_t kLarge = std::size_t{8} << 20;
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    if (count > (std::size_t(-1) - kLargePage) / sizeof(T)) throw std::bad_alloc();
    const std::size_t align = count * sizeof(T) >= kLarge ? kLargePage : 64;
    // A size that is a whole number of the alignment, as aligned_alloc asks.
    const std::size_t bytes = std::max<std::size_t>((count * sizeof(T) + align - 1) / align * align, align);
    void* p = std::aligned_alloc(align, bytes);
    if (!p) throw std::bad_alloc();
    preferLargePages(p, bytes);
    return std::unique_ptr<T[], FreeLargeBuffer>(static_cast<T*>(p));
}

} // namespace orv
