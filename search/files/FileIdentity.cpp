/*
 * Turns stat data into the values that tell one file content from another, whether the caller
 * already holds the data or only has a path.
 */
#include "FileIdentity.h"

#include <sys/stat.h>

namespace talvane {

FileIdentity FileIdentity::Of(const struct stat& status) {
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    // Seconds are widened to 64 bits before multiplying: 2 s and 5 ns give 2,000,000,005.
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * kNsPerSecond + status.st_mtim.tv_nsec};
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) return std::nullopt;
    return FileIdentity::Of(seen);
}

}  // namespace talvane
