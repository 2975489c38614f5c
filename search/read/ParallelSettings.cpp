#include "ParallelSettings.h"

#include <algorithm>
#include <thread>

namespace talvane {

unsigned ParallelSettings::Workers() const {
    if (workers > 0) return workers;
    return std::max(1U, std::thread::hardware_concurrency());
}

std::size_t ParallelSettings::PieceSizeFor(std::size_t contentSize) const {
    if (pieceSize != kDefaultPieceSize) return std::max<std::size_t>(pieceSize, 1);
    return std::clamp(contentSize / kMostDefaultPieces, kDefaultPieceSize, kLargestDefaultPiece);
}

}  // namespace talvane
