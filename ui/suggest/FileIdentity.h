#pragma once

#include <cstdint>
#include <string>

namespace talvane {

// What tells whether a file on disk is still the one something was built from: its size, the
// time it was last written and its inode (a base replaced whole through a rename gets a new
// inode even when its size and time come out the same). One stat(2), cheap enough to be asked
// before each use.
struct FileIdentity {
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file as it stands; `exists` false when it cannot be looked at.
FileIdentity IdentityOf(const std::string& fileName);

}  // namespace talvane
