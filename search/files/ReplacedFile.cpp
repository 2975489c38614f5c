#include "ReplacedFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "FileIo.h"
#include "RemoveOnSignal.h"

namespace talvane {

namespace {

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr int kNameAttempts = 100;

// Six letters or digits, different for every call in every process.
std::string RandomSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) != static_cast<ssize_t>(bytes.size())) {
        static std::atomic<unsigned long long> counter{0};
        unsigned long long seed =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<unsigned long long>(::getpid()) << 32) ^ counter.fetch_add(0x9E3779B9);
        for (unsigned char& byte : bytes) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string suffix;
    for (const unsigned char byte : bytes) suffix.push_back(kLetters[byte % (sizeof kLetters - 1)]);
    return suffix;
}

// Holds the folder's own lock while temporaries are looked over or a named one is created and
// locked: a named temporary is thus never seen unlocked. Waits a little for the lock and goes on
// without it rather than hang, should a stranger hold it.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                locked_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    int Fd() const { return fd_; }
    bool Locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Whether `name` is one of the temporaries this class names: the prefix, then six letters or
// digits. Other hidden names that start alike (a base's lock file) are never touched.
bool IsTemporaryName(std::string_view name, const std::string& prefix) {
    constexpr std::size_t kSuffixSize = 6;
    if (name.size() != prefix.size() + kSuffixSize || !name.starts_with(prefix)) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// Removes the temporaries whose writer is gone: those whose lock can be taken.
void RemoveLeftovers(int folderFd, const std::string& prefix) {
    const int listFd = ::dup(folderFd);
    if (listFd < 0) return;
    DIR* folder = ::fdopendir(listFd);
    if (folder == nullptr) {
        ::close(listFd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (IsTemporaryName(name, prefix)) names.emplace_back(name);
    }
    ::closedir(folder);
    for (const std::string& name : names) {
        const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        // Still the file opened: a name is never removed for a file whose lock was not taken.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino)
            ::unlinkat(folderFd, name.c_str(), 0);
        ::close(fd);
    }
}

// A descriptor of the file about to be replaced, when replacing it would give back many pages
// and blocks at once (a file of a million answers: tens of milliseconds); -1 otherwise. Held
// across the rename, it moves that work to ReleaseAside. Only a plain file with no other name is
// opened: opening anything else could have effects of its own.
int HoldReplaced(const std::string& fileName) {
    constexpr off_t kWorthHolding = off_t{1} << 20;
    struct stat seen {};
    if (::lstat(fileName.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_nlink != 1 ||
        seen.st_size < kWorthHolding)
        return -1;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &seen) != 0 || !S_ISREG(seen.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closes the last descriptor of a replaced file on a thread of its own, which gives its pages and
// blocks back while the program goes on.
void ReleaseAside(int fd) {
    if (fd < 0) return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

}  // namespace

ReplacedFile::ReplacedFile() = default;

ReplacedFile::~ReplacedFile() { Abandon(); }

bool ReplacedFile::Fail(int error) {
    if (error_.empty()) {
        errorNumber_ = error;
        error_ = FrenchReason(error);
    }
    return false;
}

bool ReplacedFile::Begin(const std::string& fileName) {
    Abandon();
    error_.clear();
    errorNumber_ = 0;
    fileName_ = fileName;
    // A folder in the file's place would only refuse the answers at the end of the search.
    struct stat previous {};
    const bool exists = ::lstat(fileName.c_str(), &previous) == 0;
    if (exists && S_ISDIR(previous.st_mode)) {
        Fail(EISDIR);
        return false;
    }
    const std::size_t slash = fileName.rfind('/');
    folder_ = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    temporaryPrefix_.assign(1, '.');
    temporaryPrefix_.append(fileName, slash == std::string::npos ? 0 : slash + 1).push_back('.');
    {
        const FolderLock lock(folder_);
        if (lock.Locked()) RemoveLeftovers(lock.Fd(), temporaryPrefix_);
        if (!CreateUnnamed(lock.Fd()) && !CreateNamed(lock.Fd())) return false;
    }
    if (exists && S_ISREG(previous.st_mode)) TakeRightsOf(previous);
    return true;
}

bool ReplacedFile::CreateUnnamed(int folderFd) {
    // The unnamed file takes a name at Commit through /proc: without it, a named one is used.
    if (::access("/proc/self/fd", X_OK) != 0) return false;
    // 0666: the umask, or the folder's default ACL, apply as to any new file.
    const int fd = folderFd >= 0
                       ? ::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666)
                       : ::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX);  // unshared yet: granted at once
    fd_ = fd;
    return true;
}

bool ReplacedFile::CreateNamed(int folderFd) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = temporaryPrefix_ + RandomSuffix();
        const int fd = folderFd >= 0 ? ::openat(folderFd, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666)
                                     : ::open((folder_ + name).c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            Fail(errno);
            return false;
        }
        ::flock(fd, LOCK_EX);
        fd_ = fd;
        temporaryName_ = folder_ + name;
        removedOnSignal_ = std::make_unique<RemoveOnSignal>(temporaryName_.c_str());
        return true;
    }
    Fail(EEXIST);
    return false;
}

bool ReplacedFile::NameUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = folder_ + temporaryPrefix_ + RandomSuffix();
        // Watched before it exists: an interruption between the link and the rename leaves nothing.
        removedOnSignal_ = std::make_unique<RemoveOnSignal>(name.c_str());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryName_ = name;
            return true;
        }
        removedOnSignal_.reset();
        if (errno != EEXIST) {
            Fail(errno);
            return false;
        }
    }
    Fail(EEXIST);
    return false;
}

void ReplacedFile::TakeRightsOf(const struct stat& previous) {
    // Owner and group where allowed (a user may give the file a group of their own, not another
    // owner); then the mode, then the access ACL, which sets the mode's group part anew.
    if (::fchown(fd_, previous.st_uid, previous.st_gid) != 0) ::fchown(fd_, static_cast<uid_t>(-1), previous.st_gid);
    ::fchmod(fd_, previous.st_mode & 07777);
    std::array<char, 4096> acl{};
    const ssize_t size = ::lgetxattr(fileName_.c_str(), kAccessAcl, acl.data(), acl.size());
    if (size > 0) ::fsetxattr(fd_, kAccessAcl, acl.data(), static_cast<std::size_t>(size), 0);
}

bool ReplacedFile::Prepare() {
    if (fd_ < 0 || !error_.empty()) return false;
    if (prepared_) return true;
    // On the disk before it takes the name: after a power cut, the previous content or the new
    // one, never an empty file.
    if (::fdatasync(fd_) != 0) {
        Fail(errno);
        return false;
    }
    if (temporaryName_.empty() && !NameUnnamed()) return false;
    prepared_ = true;
    return true;
}

bool ReplacedFile::Commit() {
    if (fd_ < 0) return false;
    bool ok = Prepare();
    // The lock stays held through a second descriptor until the rename: closing the first one
    // reports a late write error (a network file system's), and the name is never seen unlocked.
    const int lockHolder = ok ? ::dup(fd_) : -1;
    if (::close(fd_) != 0 && ok) {
        Fail(errno);
        ok = false;
    }
    fd_ = -1;
    prepared_ = false;
    const int replaced = ok ? HoldReplaced(fileName_) : -1;
    if (ok && ::rename(temporaryName_.c_str(), fileName_.c_str()) != 0) {
        Fail(errno);
        ok = false;
    }
    ReleaseAside(replaced);
    if (!ok && !temporaryName_.empty()) ::unlink(temporaryName_.c_str());
    if (lockHolder >= 0) ::close(lockHolder);
    temporaryName_.clear();
    removedOnSignal_.reset();
    return ok;
}

void ReplacedFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    prepared_ = false;
    if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
    temporaryName_.clear();
    removedOnSignal_.reset();
}

}  // namespace talvane
