/*
 * Takes one look at a path and returns what can be compared with an earlier look.
 */
#include "FileIdentity.h"

#include <sys/stat.h>

namespace talvane {

FileIdentity IdentityOf(const std::string& fileName) {
    struct stat status {};
    // Two failed looks compare equal, as both keep the default fields.
    if (::stat(fileName.c_str(), &status) != 0) return {};
    FileIdentity identity;
    identity.exists = true;
    identity.size = status.st_size;
    identity.modifiedSeconds = status.st_mtim.tv_sec;
    identity.modifiedNanoseconds = status.st_mtim.tv_nsec;
    identity.inode = status.st_ino;
    identity.device = status.st_dev;
    return identity;
}

}  // namespace talvane
