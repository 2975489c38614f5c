#include "BaseLineCount.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "FileIo.h"
#include "LineRules.h"

namespace talvane {

namespace {

// The bytes read at a time: the count holds no line, so memory stays this whatever the base.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;

}  // namespace

BaseLineCount CountBaseLines(const std::string& path) {
    BaseLineCount count;
    // Not blocked by a pipe put in the base's place: only a file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) count.error = FrenchReason(errno);
        return count;
    }
    struct stat status {};
    const int refused = ::fstat(fd, &status) != 0  ? errno
                        : S_ISDIR(status.st_mode)  ? EISDIR
                        : !S_ISREG(status.st_mode) ? EINVAL
                                                   : 0;
    if (refused != 0) {
        count.error = FrenchReason(refused);
        ::close(fd);
        return count;
    }
    lines::LineCounter counter;
    std::vector<char> piece(kPieceSize);
    for (;;) {
        const ssize_t got = ReadSome(fd, piece.data(), piece.size());
        if (got < 0) {
            count.error = FrenchReason(errno);
            break;
        }
        if (got == 0 || !counter.Add(std::string_view(piece.data(), static_cast<std::size_t>(got)))) break;
    }
    ::close(fd);
    count.lines = counter.Lines();
    return count;
}

}  // namespace talvane
