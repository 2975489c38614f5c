#include "BaseLinks.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace talvane {

BaseLinkEnd FollowBaseLinks(const std::string& base) {
    constexpr int kMostLinks = 40;  // as many as the system itself follows in a path
    BaseLinkEnd end{base};
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        end.link = hop > 0;
        struct stat seen {};
        if (::lstat(end.path.c_str(), &seen) != 0) {
            // A base not written yet is no error; a link to nothing is one.
            end.error = errno == ENOENT && !end.link ? 0 : errno;
            return end;
        }
        if (!S_ISLNK(seen.st_mode)) return end;
        std::vector<char> target(static_cast<std::size_t>(seen.st_size) + 2);
        const ssize_t size = ::readlink(end.path.c_str(), target.data(), target.size());
        if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) {
            end.error = size < 0 ? errno : EIO;  // a longer target than a moment ago: changed while read
            return end;
        }
        const std::string_view to(target.data(), static_cast<std::size_t>(size));
        // A relative target is read from the link's own folder.
        const std::size_t slash = end.path.rfind('/');
        end.path = to.front() == '/' || slash == std::string::npos ? std::string(to)
                                                                   : end.path.substr(0, slash + 1).append(to);
    }
    end.link = true;
    end.error = ELOOP;
    return end;
}

}  // namespace talvane
