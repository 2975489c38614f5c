#pragma once

#include <string>

namespace talvane {

// The file a base leads to through its symbolic links (a base shared from another folder): the
// base itself when it is no link. Each relative target is read from its own link's folder, so the
// path keeps the folders as the links gave them ("partage/CIM97.CSV" for a link "CIM97.CSV" to
// "partage/CIM97.CSV"). That file, in its own folder, is the one a writer replaces and beside
// which its dated copies lie.
struct BaseLinkEnd {
    std::string path;
    bool link = false;  // reached through at least one link
    // 0, or why no file can be replaced through the links: ENOENT, the last link leads nowhere
    // (a base not written yet, no link at all, is no error); ELOOP, the chain does not end; or
    // the system's reason a link could not be read.
    int error = 0;
};

BaseLinkEnd FollowBaseLinks(const std::string& base);

}  // namespace talvane
