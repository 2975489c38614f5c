#include "BaseReplace.h"

#include <array>
#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BaseLinks.h"
#include "FileIo.h"
#include "LineRules.h"

namespace talvane {

namespace {

// Bytes gathered before they are written: a base of short lines takes few writes.
constexpr std::size_t kWriteBufferSize = std::size_t{1} << 20;
// Beyond this many copies of one day, something is wrong with the folder: the base is not replaced.
constexpr int kMostCopiesADay = 10000;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The renames of a folder reach the disk with it: after a power cut the new base and its dated
// copy are both there.
void SyncFolder(const std::string& path) {
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Whether link(2) failed because the file system has no hard links for this file, rather than
// for a reason a copy would meet as well.
bool LinksUnavailable(int error) {
    return error == EPERM || error == EXDEV || error == EMLINK || error == EOPNOTSUPP || error == ENOSYS;
}

}  // namespace

std::string DatedName(std::string_view path, std::string_view day, int number) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot == std::string_view::npos || dot <= nameStart) dot = path.size();
    std::string name(path.substr(0, dot));
    name.append("-").append(day);
    if (number > 1) name.append("-").append(std::to_string(number));
    name.append(path.substr(dot));
    return name;
}

std::string LocalDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 16> day{};
    const std::size_t size = std::strftime(day.data(), day.size(), "%Y-%m-%d", &local);
    return {day.data(), size};
}

bool BaseReplace::Begin(const std::string& path, BaseWriter writer) {
    Abandon();
    keptCopy_.clear();
    written_.reset();
    error_.clear();
    if (!TakeLock(path, writer)) return false;
    if (!file_.Begin(path_)) {
        error_ = file_.Error() + linkNote_;
        lock_.Release();
        return false;
    }
    return true;
}

bool BaseReplace::TakeLock(const std::string& path, BaseWriter writer) {
    // A link may be turned elsewhere while its lock is awaited: the lock held must be that of the
    // file it leads to once held.
    constexpr int kAttempts = 10;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const BaseLinkEnd end = FollowBaseLinks(path);
        path_ = end.path;
        linkNote_ = end.link ? " (la base est un lien symbolique vers « " + end.path + " »)" : std::string();
        if (end.error == ENOENT) {
            error_ = "c'est un lien symbolique vers « " + end.path +
                     " », qui n'existe pas (un partage non monté, un fichier déplacé ?)";
            return false;
        }
        if (end.error == ELOOP) {
            error_ =
                "c'est un lien symbolique qui ne mène à aucun fichier : " + FrenchReason(ELOOP) + " (une boucle ?)";
            return false;
        }
        if (end.error != 0) {
            error_ = FrenchReason(end.error) + linkNote_;
            return false;
        }
        struct stat existing {};
        if (::lstat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
            error_ = FrenchReason(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL) + linkNote_;
            return false;
        }
        if (!lock_.Take(path_, writer, lockWait_)) {
            error_ = lock_.Error() + (lock_.TakenByAnother() ? std::string() : linkNote_);
            return false;
        }
        if (FollowBaseLinks(path).path == path_) return true;
        lock_.Release();
    }
    error_ = "le lien symbolique change sans cesse de cible";
    return false;
}

bool BaseReplace::Append(std::string_view bytes) {
    if (file_.Fd() < 0 || file_.Failed()) {
        if (error_.empty()) error_ = file_.Error();
        return false;
    }
    if (pending_.size() + bytes.size() >= kWriteBufferSize && !WritePending()) return false;
    // A large piece (the editor's whole base) goes to the file as it is, after what was gathered.
    if (bytes.size() >= kWriteBufferSize) return Write(bytes);
    pending_.append(bytes);
    return true;
}

bool BaseReplace::AppendLine(std::string_view line) { return Append(line) && Append(lines::kWrittenLineEnd); }

bool BaseReplace::Write(std::string_view bytes) {
    if (WriteAll(file_.Fd(), bytes)) return true;
    file_.Fail(errno);
    if (error_.empty()) error_ = file_.Error();
    return false;
}

bool BaseReplace::WritePending() {
    const bool written = Write(pending_);
    pending_.clear();
    return written;
}

bool BaseReplace::Commit(std::string_view day) {
    keptCopy_.clear();
    written_.reset();
    if (!WritePending() || !file_.Prepare()) {
        if (error_.empty()) error_ = file_.Error();
        Abandon();
        return false;
    }
    if (!KeepDatedCopy(day)) {
        Abandon();
        return false;
    }
    if (!file_.Commit()) {
        error_ = file_.Error();
        // The base is still the old one: its second name would only say otherwise.
        if (!keptCopy_.empty()) ::unlink(keptCopy_.c_str());
        keptCopy_.clear();
        Abandon();
        return false;
    }
    SyncFolder(path_);
    written_ = IdentityOf(path_);
    lock_.Release();
    return true;
}

void BaseReplace::Abandon() {
    file_.Abandon();
    pending_.clear();
    lock_.Release();
}

bool BaseReplace::KeepDatedCopy(std::string_view day) {
    struct stat existing {};
    if (::lstat(path_.c_str(), &existing) != 0) {
        if (errno == ENOENT) return true;  // a new base: nothing to keep
        error_ = FrenchReason(errno);
        return false;
    }
    bool linking = true;
    for (int number = 1; number <= kMostCopiesADay; ++number) {
        const std::string copy = DatedName(path_, day, number);
        int error = 0;
        if (linking && ::link(path_.c_str(), copy.c_str()) != 0) {
            error = errno;
            if (LinksUnavailable(error)) {
                linking = false;
                error = 0;
            }
        }
        if (!linking && !CopyInto(copy, error) && error == 0) error = EIO;
        if (error == 0) {
            keptCopy_ = copy;
            return true;
        }
        if (error != EEXIST) {
            error_ = "la copie " + copy + " de la base remplacée n'a pas pu être faite : " + FrenchReason(error);
            return false;
        }
    }
    error_ = "la copie de la base remplacée n'a pas pu être faite : " + FrenchReason(EEXIST);
    return false;
}

bool BaseReplace::CopyInto(const std::string& copy, int& error) const {
    struct stat existing {};
    if (::lstat(path_.c_str(), &existing) != 0) {
        error = errno;
        return false;
    }
    const int from = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (from < 0) {
        error = errno;
        return false;
    }
    const int to = ::open(copy.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, existing.st_mode & 07777);
    if (to < 0) {
        error = errno;
        ::close(from);
        return false;
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    for (;;) {
        const ssize_t got = ReadSome(from, buffer.data(), buffer.size());
        if (got <= 0) {
            if (got < 0) error = errno;
            break;
        }
        if (!WriteAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            error = errno;
            break;
        }
    }
    if (error == 0 && ::fdatasync(to) != 0) error = errno;
    if (::close(to) != 0 && error == 0) error = errno;
    ::close(from);
    if (error != 0) {
        // EEXIST here would mean another name is to be tried: the copy failed, not the name.
        if (error == EEXIST) error = EIO;
        ::unlink(copy.c_str());
        return false;
    }
    return true;
}

}  // namespace talvane
