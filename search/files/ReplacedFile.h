#pragma once

#include <memory>
#include <string>

#include <sys/stat.h>

namespace talvane {

class RemoveOnSignal;

// A file written anew, whole, in place of the one of its name: the answers of a search, a base.
//
//     ReplacedFile file;
//     if (!file.Begin("OUT.CSV")) fail(file.Error());
//     if (!WriteAll(file.Fd(), bytes)) file.Fail(errno);
//     if (!file.Commit()) fail(file.Error());
//
// The new content is written where no one sees it until it is complete: a file without a name
// in the file's folder where the file system allows it (O_TMPFILE), otherwise a temporary
// ".NAME.xxxxxx" beside it, removed should the process end by a signal. On Commit it is made
// durable, then takes the file's name in one step. Until then the previous content stays whole,
// a failed or interrupted writer leaves it as it was, and a link of that name is replaced, never
// written through: whatever it pointed to is never touched.
//
// A replaced file keeps its permissions (mode and access ACL) and, where the system allows it,
// its owner and group; a new one gets what any file created in that folder gets (the umask, or
// the folder's default ACL). A link replaced gives nothing of its own or of its target: the
// content then comes as a new file.
//
// Several writers may replace files in one folder at once (two windows and a terminal): each
// holds an exclusive lock (flock) on its own file while it lives. Begin removes every temporary
// of that name (".NAME." and six letters or digits, nothing else) whose writer is gone (one ended
// by SIGKILL, say), and never one a live writer holds.
class ReplacedFile {
public:
    ReplacedFile();
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Readies the new content of `fileName`. False when it cannot be written there (a folder
    // without write access, a read-only medium, a folder in the file's place); Error() tells why.
    bool Begin(const std::string& fileName);
    // Where the new content is written, from Begin until Commit or Abandon; -1 otherwise.
    int Fd() const { return fd_; }
    // Tells that writing to Fd() failed with the system's `error`: Prepare and Commit then fail,
    // and Error() tells the first failure. Returns false, for the writer to return.
    bool Fail(int error);
    bool Failed() const { return !error_.empty(); }

    // Makes what was written durable under a name of its own beside the file, without putting it
    // in place yet: a writer that must do something between the two (keep the file it replaces)
    // calls this, then Commit. False when that failed (Error() tells why); the previous content
    // stays as it was, and Commit then fails too.
    bool Prepare();
    // Prepares (unless done) and puts the new content in place of the previous one. False when
    // that failed: the previous content then stays as it was.
    bool Commit();
    // Drops the new content; the previous one stays as it was.
    void Abandon();

    // Why the last step failed, in French.
    const std::string& Error() const { return error_; }
    int ErrorNumber() const { return errorNumber_; }

private:
    bool CreateUnnamed(int folderFd);
    bool CreateNamed(int folderFd);
    bool NameUnnamed();
    void TakeRightsOf(const struct stat& previous);

    std::string fileName_;
    std::string folder_;  // with its final '/', or empty for the current folder
    std::string temporaryPrefix_;
    std::string temporaryName_;  // set while the new content has a name of its own
    std::unique_ptr<RemoveOnSignal> removedOnSignal_;
    int fd_ = -1;
    bool prepared_ = false;
    std::string error_;
    int errorNumber_ = 0;
};

}  // namespace talvane
