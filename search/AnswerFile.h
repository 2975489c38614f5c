#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "LineRuns.h"
#include "Scan.h"

namespace talvane {

class RemoveOnSignal;

// Writes the answers of a search ("OUT.CSV"): each line as read, followed by CR LF, gathered in
// LineRuns: straight from the base when it is kept (mapped), through a large buffer otherwise.
// BaseReplace writes a whole base the same way.
//
// The new answers are written where no one sees them until they are complete: a file without a
// name in the answer file's folder where the file system allows it (O_TMPFILE), otherwise a
// temporary ".OUT.CSV.xxxxxx" beside it, removed should the process end by a signal. On Commit
// they are made durable, then take the answer file's name in one step. Until then the previous
// answers stay whole, a failed or interrupted search leaves them as they were, and a link named
// "OUT.CSV" is replaced, never written through: whatever it pointed to, a base among others, is
// never touched.
//
// A replaced answer file keeps its permissions (mode and access ACL) and, where the system
// allows it, its owner and group; a new one gets what any file created in that folder gets (the
// umask, or the folder's default ACL). A link replaced gives nothing of its own or of its target:
// the answers then come as a new file.
//
// Several writers may store in one folder at once (two windows and a terminal): each holds an
// exclusive lock (flock) on its own file while it lives. Begin removes every temporary of that
// folder whose writer is gone (one ended by SIGKILL, say), and never one a live writer holds.
class AnswerFile {
public:
    AnswerFile();
    ~AnswerFile();
    AnswerFile(const AnswerFile&) = delete;
    AnswerFile& operator=(const AnswerFile&) = delete;

    // Readies the new answers for `fileName`. False when they cannot be written there (a folder
    // without write access, a read-only medium, a folder in the file's place); Error() tells why.
    bool Begin(const std::string& fileName);
    // The lines given to Append from now on may be views into content.bytes, held until Commit or
    // Abandon: they are written from there.
    void Keep(const KeptContent& content);
    // The line as read, then CR LF. False once writing has failed.
    bool Append(std::string_view line);
    // The found lines, each as Append writes it, read from their stretch: many short lines are
    // copied a buffer at a time. False once writing has failed.
    bool AppendFound(const FoundLines& found);
    // The bytes as they are. False once writing has failed.
    bool AppendBytes(std::string_view bytes);
    // Writes what is left and makes it durable under a name of its own beside the file, without
    // putting it in place yet: a writer that must do something between the two (keep the file
    // it replaces) calls this, then Commit. False when that failed (Error() tells why); the
    // previous content stays as it was, and Commit then fails too.
    bool Prepare();
    // Prepares (unless done) and puts the new content in place of the previous one. False when
    // that failed: the previous content then stays as it was.
    bool Commit();
    // Drops the new answers; the previous ones stay as they were.
    void Abandon();

    // Why the last step failed, in French.
    const std::string& Error() const { return error_; }
    int ErrorNumber() const { return errorNumber_; }

private:
    bool Flush();
    void StartWriteback();
    void Fail(int error);
    bool CreateUnnamed(int folderFd);
    bool CreateNamed(int folderFd);
    bool NameUnnamed();
    void TakeRightsOf(const struct stat& previous);

    std::string fileName_;
    std::string folder_;  // with its final '/', or empty for the current folder
    std::string temporaryPrefix_;
    std::string temporaryName_;  // set while the new answers have a name of their own
    std::unique_ptr<RemoveOnSignal> removedOnSignal_;
    int fd_ = -1;
    LineRuns runs_;
    std::size_t writebackFrom_ = 0;  // the answers before this offset are on their way to the disk
    bool prepared_ = false;
    std::string error_;
    int errorNumber_ = 0;
};

}  // namespace talvane
