/*
 * Supplies memory for large buffers, asking for huge pages from 2 MiB up, and can populate a
 * range's pages before use.
 */
#include "LargeBlockAllocator.h"

#include <cstdint>
#include <new>

#include <unistd.h>

#include <sys/mman.h>

namespace talvane {

void* AllocateLargeBlock(std::size_t bytes) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    void* block = nullptr;
    if (bytes >= kHugePage) {
        // aligned_alloc wants a multiple of the alignment, so 3 MiB becomes 4 MiB.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        block = std::aligned_alloc(kHugePage, rounded);
        if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);  // a hint: fine if refused
    } else {
        block = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void ClaimPages(const void* from, const void* to) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096);
    // madvise needs a page-aligned start. Its result is ignored: where the kernel refuses, pages
    // are claimed on first write.
    const auto start = reinterpret_cast<std::uintptr_t>(from) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(to);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

}  // namespace talvane
