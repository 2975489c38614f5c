#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace talvane {

// Who writes a base, as a writer that finds the base taken is told.
enum class BaseWriter { Import, Editor, Restore };

// How long a writer waits for a base another one is writing before it gives up: a save of the
// editor or a small import takes a fraction of that.
inline constexpr std::chrono::milliseconds kBaseLockWait{5000};

// The lock a writer of a base holds through its whole replace (see BaseReplace), so that writers
// of one base (two imports, an import and the editor's save; in one process or several, of one
// user or several, on one machine or through a network share) replace it one after the other,
// each keeping as its dated copy the base the one before it wrote.
//
// The lock is an open-file-description lock (fcntl F_OFD_SETLK: a write lock over the whole
// file, owned by the open file, not by the process or the thread) on a small file beside the
// base named after it: ".CIM97.CSV-verrou" for "CIM97.CSV". The '-' keeps that name out of the
// temporaries ReplacedFile removes (".CIM97.CSV." and six letters or digits, which "verrou"
// would be), whichever base of the folder is written.
//
// - Taking it: the lock file is opened, created when missing; the lock is asked for, and once
//   granted the name must still lead to the file locked, else the lock is asked anew on the file
//   the name now leads to. While another holds it, it is asked again at growing intervals (from
//   1 ms to 20 ms: no busy wait) until the wait has passed; then Take fails and Error() names
//   the holder.
// - The holder writes into the lock file, under the lock, who it is: its user name, what it does
//   (an import, the editor, or a dated copy brought back), its process, host and the time it
//   took the lock. The one that gives up reads them back to tell. A record it cannot read whole
//   tells "un autre programme".
// - Letting it go: the holder removes the file's name while it still holds the lock, then closes
//   it. The name is thus never removed while another may hold the lock, a writer waiting on the
//   removed file finds its name gone and starts again, never two holders at once, and no lock
//   file stays beside the base. Where the name cannot be removed, the record is emptied.
// - A writer that ended without letting go (a crash, SIGKILL): its lock went with its process,
//   and the file it left means nothing; the next writer takes it as it is.
// - Rights: a lock file created gets what a file of that folder gets (the umask), plus read and
//   write for the group, and for others, when the folder gives them write access, so that
//   whoever may replace the base may take its lock; a folder with a default ACL decides alone.
// - A folder without write access has no lock, and no base can be replaced there either: Take
//   fails with the folder's own reason. A lock file that is a link, a folder or anything else
//   than a file is refused, never followed.
class BaseLock {
public:
    BaseLock() = default;
    ~BaseLock() { Release(); }
    BaseLock(const BaseLock&) = delete;
    BaseLock& operator=(const BaseLock&) = delete;

    // Takes the lock of the base `path` (a file, or a base not yet written; never a link: the
    // caller follows links first) for `writer`, waiting up to `wait` while another holds it.
    // False when it could not be taken; Error() then tells why, in French.
    bool Take(const std::string& path, BaseWriter writer, std::chrono::milliseconds wait = kBaseLockWait);
    void Release();

    bool Held() const { return fd_ >= 0; }
    // Whether the last Take failed because another writer held the lock all through the wait.
    bool TakenByAnother() const { return takenByAnother_; }
    const std::string& Error() const { return error_; }

private:
    void WriteRecord(BaseWriter writer) const;

    int fd_ = -1;
    std::string lockName_;
    std::string error_;
    bool takenByAnother_ = false;
};

// The lock file of the base `path`: ".CIM97.CSV-verrou" for "CIM97.CSV", the folder part kept.
std::string LockFileName(std::string_view path);

}  // namespace talvane
