#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>

namespace talvane {

// A buffer that reads from files (read, pread) copy into, starting on a page.
//
// The system copies a file's cached bytes with the processor's string copy, which on some
// processors (AMD Zen 3 measured) runs five times slower when the destination lies 1 to 31 bytes
// past the source's place in a 4 KiB page. A buffer from new[] of 128 KiB or more is mapped on
// its own and starts 16 bytes into a page: every read of a file from an offset on a page met that
// case. A buffer starting on a page, read into from offsets on a page (or at the same place in
// their page), never does.
struct FreeReadBuffer {
    void operator()(char* buffer) const { std::free(buffer); }
};
using ReadBuffer = std::unique_ptr<char[], FreeReadBuffer>;

inline constexpr std::size_t kReadBufferAlignment = 4096;

// `size` bytes (at least 1), left uninitialised; null when memory is short.
inline ReadBuffer MakeReadBuffer(std::size_t size) {
    const std::size_t rounded =
        (std::max<std::size_t>(size, 1) + kReadBufferAlignment - 1) / kReadBufferAlignment * kReadBufferAlignment;
    return ReadBuffer(static_cast<char*>(std::aligned_alloc(kReadBufferAlignment, rounded)));
}

}  // namespace talvane
