#include "BaseLock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "FileIo.h"

namespace talvane {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kFirstPause{1};
constexpr milliseconds kLongestPause{20};
constexpr int kMostRestarts = 10000;
// A record is a few short lines: anything longer is not one.
constexpr std::size_t kLongestRecord = 4096;
constexpr std::size_t kLongestValue = 256;
constexpr const char* kDefaultAcl = "system.posix_acl_default";

std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash + 1));
}

std::string Quoted(const std::string& name) { return "« " + name + " »"; }

// Read and write for those the folder lets write, so that whoever may replace the base may take
// its lock.
void GiveFolderRights(int fd, const std::string& folder) {
    struct stat seen {};
    if (::stat(folder.c_str(), &seen) != 0) return;
    if (::getxattr(folder.c_str(), kDefaultAcl, nullptr, 0) > 0) return;  // the ACL gave the rights
    mode_t added = 0;
    if ((seen.st_mode & S_IWGRP) != 0) added |= S_IRGRP | S_IWGRP;
    if ((seen.st_mode & S_IWOTH) != 0) added |= S_IROTH | S_IWOTH;
    struct stat mine {};
    if (added == 0 || ::fstat(fd, &mine) != 0) return;
    ::fchmod(fd, (mine.st_mode & 07777) | added);
}

// The lock file opened for writing, created when missing; -1 with `error` set otherwise.
int OpenLockFile(const std::string& name, const std::string& folder, int& error) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            GiveFolderRights(fd, folder);
            return fd;
        }
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
        // O_NONBLOCK: a pipe put in its place must not hold the writer.
        fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) continue;  // its holder removed it meanwhile: created anew
            error = errno;
            return -1;
        }
        struct stat seen {};
        if (::fstat(fd, &seen) != 0 || !S_ISREG(seen.st_mode)) {
            error = EINVAL;
            ::close(fd);
            return -1;
        }
        return fd;
    }
    error = EAGAIN;
    return -1;
}

// 0 when the lock was granted, EAGAIN while another holds it, else the system's error.
int TryLock(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return 0;
    return errno == EACCES || errno == EAGAIN || errno == EINTR ? EAGAIN : errno;
}

// Whether `name` still leads to the file `fd` holds: a holder that let go removed it, and a file
// without its name locks nothing.
bool StillNamed(int fd, const std::string& name) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

std::string UserName() {
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0')
        return found->pw_name;
    return "uid " + std::to_string(uid);
}

std::string HostName() {
    std::array<char, 256> host{};
    if (::gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0') return "inconnu";
    return host.data();
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::array<char, 32> text{};
    const std::size_t size = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
    return {text.data(), size};
}

const char* WriterWord(BaseWriter writer) {
    switch (writer) {
        case BaseWriter::Import:
            return "import";
        case BaseWriter::Editor:
            return "editeur";
        case BaseWriter::Restore:
            return "restauration";
    }
    return "import";
}

// What the holder does, as the one who waited for it is told; empty for a word no writer writes.
std::string WriterDoes(std::string_view word) {
    if (word == "import") return " y importe une liste";
    if (word == "editeur") return " l'enregistre depuis l'éditeur de bases";
    if (word == "restauration") return " y remet une copie datée";
    return {};
}

// The value of `key` in the record, or empty when it is missing or not one a writer writes (a
// control byte, too long).
std::string ValueOf(std::string_view record, std::string_view key) {
    std::size_t start = 0;
    while (start < record.size()) {
        std::size_t end = record.find('\n', start);
        if (end == std::string_view::npos) end = record.size();
        const std::string_view line = record.substr(start, end - start);
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
            const std::string_view value = line.substr(key.size() + 1);
            const bool clean = value.size() <= kLongestValue && std::ranges::none_of(value, [](char c) {
                                   const auto byte = static_cast<unsigned char>(c);
                                   return byte < 0x20 || byte == 0x7F;
                               });
            return clean ? std::string(value) : std::string();
        }
        start = end + 1;
    }
    return {};
}

bool Digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// "2026-12-14 10:32:05" as "le 14/12/2026 à 10:32:05"; empty when it is not such a time.
std::string FrenchTime(std::string_view time) {
    constexpr std::string_view kForm = "0000-00-00 00:00:00";
    if (time.size() != kForm.size()) return {};
    for (std::size_t i = 0; i < time.size(); ++i)
        if (kForm[i] == '0' ? !Digits(time.substr(i, 1)) : time[i] != kForm[i]) return {};
    return "le " + std::string(time.substr(8, 2)) + "/" + std::string(time.substr(5, 2)) + "/" +
           std::string(time.substr(0, 4)) + " à " + std::string(time.substr(11));
}

// Why the base cannot be written now, from the holder's record.
std::string HolderReason(std::string_view record, const std::string& lockName) {
    const std::string user = ValueOf(record, "utilisateur");
    const std::string writer = ValueOf(record, "ecrit");
    const std::string process = ValueOf(record, "processus");
    const std::string host = ValueOf(record, "hote");
    const std::string since = FrenchTime(ValueOf(record, "debut"));
    constexpr const char* kRetry = " ; réessayez quand ce sera fini";
    const std::string what = WriterDoes(writer);
    if (user.empty() || what.empty() || !Digits(process) || host.empty() || since.empty())
        return "elle est en cours d'écriture par un autre programme (son verrou " + Quoted(lockName) + " est pris)" +
               kRetry;
    return "elle est en cours d'écriture : " + user + what + " (commencé " + since + ", processus " + process +
           " sur " + host + ")" + kRetry;
}

bool EmptyRecord(int fd) { return ::ftruncate(fd, 0) == 0; }

std::string ReadRecord(int fd) {
    std::string record(kLongestRecord, '\0');
    const ssize_t got = ::pread(fd, record.data(), record.size(), 0);
    record.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return record;
}

}  // namespace

std::string LockFileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string name(path.substr(0, nameStart));
    name.append(".").append(path.substr(nameStart)).append("-verrou");
    return name;
}

bool BaseLock::Take(const std::string& path, BaseWriter writer, milliseconds wait) {
    Release();
    error_.clear();
    takenByAnother_ = false;
    lockName_ = LockFileName(path);
    const std::string folder = FolderOf(path);
    // Where no base can be replaced, no lock is taken either: the folder's reason is the true one.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        error_ = FrenchReason(errno);
        return false;
    }
    const steady_clock::time_point deadline = steady_clock::now() + wait;
    milliseconds pause = kFirstPause;
    int restarts = 0;
    int fd = -1;
    for (;;) {
        if (fd < 0) {
            int error = 0;
            fd = OpenLockFile(lockName_, folder, error);
            if (fd < 0) {
                error_ =
                    "le verrou " + Quoted(lockName_) + " de la base ne peut pas être ouvert : " + FrenchReason(error);
                return false;
            }
        }
        const int locked = TryLock(fd);
        if (locked == 0 && StillNamed(fd, lockName_)) {
            fd_ = fd;
            WriteRecord(writer);
            return true;
        }
        if (locked == 0 || locked == ESTALE) {
            // Granted on a file its holder has just removed (or gone stale on a share): the file
            // of that name now is the lock. Many writers in turn may do this, never endlessly.
            ::close(fd);
            fd = -1;
            if (++restarts <= kMostRestarts) continue;
            error_ = "le verrou " + Quoted(lockName_) + " de la base change sans cesse de fichier";
            return false;
        }
        if (locked != EAGAIN) {
            error_ = "le verrou " + Quoted(lockName_) + " de la base ne peut pas être pris : " + FrenchReason(locked);
            ::close(fd);
            return false;
        }
        const steady_clock::time_point now = steady_clock::now();
        if (now >= deadline) {
            takenByAnother_ = true;
            error_ = HolderReason(ReadRecord(fd), lockName_);
            ::close(fd);
            return false;
        }
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, kLongestPause);
    }
}

void BaseLock::WriteRecord(BaseWriter writer) const {
    const std::string record = "utilisateur=" + UserName() + "\necrit=" + WriterWord(writer) +
                               "\nprocessus=" + std::to_string(::getpid()) + "\nhote=" + HostName() +
                               "\ndebut=" + Now() + "\n";
    // Only what a waiting writer tells: the replace goes on without it, and meets a full disk
    // itself should that be why it failed.
    if (::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 && WriteAll(fd_, record)) ::fdatasync(fd_);
}

void BaseLock::Release() {
    if (fd_ < 0) return;
    // Where the name cannot be removed (a read-only folder), the record is emptied; either way
    // the file means nothing once unlocked.
    if (StillNamed(fd_, lockName_) && ::unlink(lockName_.c_str()) != 0) EmptyRecord(fd_);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace talvane
