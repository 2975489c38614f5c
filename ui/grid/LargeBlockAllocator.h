#pragma once

#include <cstddef>
#include <cstdlib>

namespace talvane {

// Memory for the grid's large arrays: blocks of 2 MB and more are asked for in huge pages, so that
// filling a million rows does not pay a page fault for every 4 KB it touches.
void* AllocateLargeBlock(std::size_t bytes);
// Claims at once the pages of [from, to), part of a large block, ahead of writing there: one call
// instead of a fault for each page where huge pages are not to be had (the system's setting, or a
// process that turned them off). A hint: pages it could not claim come when written.
void ClaimPages(const void* from, const void* to);

template <typename T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLargeBlock(count * sizeof(T))); }
    void deallocate(T* block, std::size_t) noexcept { std::free(block); }
    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace talvane
