/*
 * Hands out raw heap blocks for std::free to take back, aligned to 2 MB from that size up, and
 * populates page ranges before they are written.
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
        // aligned_alloc wants a multiple of the alignment: 3 MB is rounded up to 4 MB, while 2 MB
        // stays as it is.
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        block = std::aligned_alloc(kHugePage, rounded);
        if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);  // a hint: fine if refused
    } else {
        // malloc(0) may return null, which would read as a failure below.
        block = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void ClaimPages(const void* from, const void* to) {
    const long size = ::sysconf(_SC_PAGESIZE);
    const auto page = static_cast<std::uintptr_t>(size > 0 ? size : 4096);
    // Back from `from` to the start of its page.
    char* const start =
        const_cast<char*>(static_cast<const char*>(from)) - (reinterpret_cast<std::uintptr_t>(from) & (page - 1));
    const char* const end = static_cast<const char*>(to);
    if (end > start) ::madvise(start, static_cast<std::size_t>(end - start), MADV_POPULATE_WRITE);
}

}  // namespace talvane
