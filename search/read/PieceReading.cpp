/*
 * Chooses between reading a piece in place and copying it, from running totals of time and bytes
 * fed back after each piece, and keeps a reusable room for copies.
 */
#include "PieceReading.h"

#include <cstddef>

#include "ReadBuffer.h"

namespace talvane {

bool PieceReadingChoice::Copies(std::size_t piece) const {
    if (reading_ != PieceReading::Cheaper) return reading_ == PieceReading::Copied;
    // Whatever the totals say, pieces 0, 16, 32 are read in place and 1, 17, 33 copied.
    if (piece % kProbeEvery < 2) return piece % kProbeEvery == 1;
    const auto costOf = [this](int way) {
        const std::uint64_t bytes = bytes_[way].load(std::memory_order_relaxed);
        // An untried way costs 0 and so beats a measured one; a tie reads in place.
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

void PieceCopy::Ready(std::size_t capacity) {
    if (room_ && capacity_ >= capacity) return;
    // The extra bytes hold the shift RoomFor adds.
    room_.reset(MakeReadBuffer(capacity + kReadBufferAlignment).release());
    capacity_ = room_ ? capacity : 0;
}

char* PieceCopy::RoomFor(std::size_t offset, std::size_t size) const {
    if (!room_ || size > capacity_) return nullptr;
    return room_.get() + offset % kReadBufferAlignment;
}

}  // namespace talvane
