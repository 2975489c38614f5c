/*
 * Takes a file's device, inode, size and modification time from one stat call, which follows
 * symbolic links.
 */
#include "FileIdentity.h"

#include <sys/stat.h>

namespace talvane {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) return std::nullopt;
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    // Seconds are widened before multiplying: 2 s and 5 ns give 2000000005.
    return FileIdentity{static_cast<std::uint64_t>(seen.st_dev), static_cast<std::uint64_t>(seen.st_ino),
                        static_cast<std::int64_t>(seen.st_size),
                        static_cast<std::int64_t>(seen.st_mtim.tv_sec) * kNsPerSecond + seen.st_mtim.tv_nsec};
}

}  // namespace talvane
