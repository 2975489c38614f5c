#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct stat;

namespace talvane {

// What tells one content of a file from another without reading it: the file itself (device and
// inode: a replace puts a new file in place) and its size and modification time to the
// nanosecond (a writer that rewrites it in place). Two equal identities are taken as the same
// content; any other writer's replace gives a different one.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // since the epoch

    static FileIdentity Of(const struct stat& status);
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` names, links followed; nothing when there is none (missing,
// unreadable folder).
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace talvane
