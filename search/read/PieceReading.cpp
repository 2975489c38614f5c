#include "PieceReading.h"

#include <sys/mman.h>

#include <cstddef>

namespace talvane {

bool PieceReadingChoice::Copies(std::size_t piece) const {
    if (reading_ != PieceReading::Cheaper) return reading_ == PieceReading::Copied;
    if (piece % kProbeEvery < 2) return piece % kProbeEvery == 1;
    const auto costOf = [this](int way) {
        const std::uint64_t bytes = bytes_[way].load(std::memory_order_relaxed);
        return bytes == 0 ? 0.0
                          : static_cast<double>(nanoseconds_[way].load(std::memory_order_relaxed)) /
                                static_cast<double>(bytes);
    };
    return costOf(1) < costOf(0);
}

void PieceReadingChoice::Took(bool copied, std::size_t bytes, std::uint64_t nanoseconds) {
    nanoseconds_[copied ? 1 : 0].fetch_add(nanoseconds, std::memory_order_relaxed);
    bytes_[copied ? 1 : 0].fetch_add(bytes, std::memory_order_relaxed);
}

char* PieceCopy::RoomFor(std::size_t size) {
    if (size > capacity_) return nullptr;
    if (!room_) {
        const std::size_t alignment = capacity_ >= kHugePageSize ? kHugePageSize : alignof(std::max_align_t);
        const std::size_t rounded = (capacity_ + alignment - 1) / alignment * alignment;
        room_.reset(static_cast<char*>(std::aligned_alloc(alignment, rounded)));
        if (room_ && alignment == kHugePageSize) ::madvise(room_.get(), rounded, MADV_HUGEPAGE);
    }
    return room_.get();
}

}  // namespace talvane
