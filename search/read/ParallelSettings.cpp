/*
 * Derives thread count and piece size from the content's size unless the settings fix them.
 */
#include "ParallelSettings.h"

#include <algorithm>

#include "WorkerCount.h"

namespace talvane {

unsigned ParallelSettings::Workers(std::size_t contentSize) const {
    if (workers > 0) return workers;
    return WorkersFor(UsableProcessors(), contentSize);
}

std::size_t ParallelSettings::PieceSizeFor(std::size_t contentSize) const {
    // An explicit 2 MiB cannot be told from the default, so it scales too.
    if (pieceSize != kDefaultPieceSize) return std::max<std::size_t>(pieceSize, 1);
    // 512 MiB gives 8 MiB pieces; up to 128 MiB they stay at 2 MiB.
    return std::clamp(contentSize / kMostDefaultPieces, kDefaultPieceSize, kLargestDefaultPiece);
}

}  // namespace talvane
