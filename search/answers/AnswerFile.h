#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "AnswerReceipt.h"
#include "LineRuns.h"
#include "ReplacedFile.h"
#include "Scan.h"

namespace talvane {

// Writes the answers of a search ("OUT.CSV"): each line as read, followed by CR LF, gathered in
// LineRuns: straight from the base when it is kept (mapped), through a large buffer otherwise.
// The answers replace the previous ones whole, as a ReplacedFile: unseen until complete, made
// durable, then renamed; a failed or interrupted search leaves the previous answers as they
// were, a link named "OUT.CSV" is replaced and never written through, and a replaced file keeps
// its rights.
//
// Not copyable (its file and runs are not); dropped before Commit, it leaves the previous answers.
class AnswerFile {
public:
    // Readies the new answers for `fileName`. False when they cannot be written there (a folder
    // without write access, a read-only medium, a folder in the file's place); Error() tells why.
    // A private file is 0600 whatever it replaces and whatever the umask: the answers kept in the
    // user's own folder.
    bool Begin(const std::string& fileName, bool privateFile = false);
    // Commit also writes the answers, private, in place of `fileName` (the copy a shared folder's
    // answers keep in the user's folder): put in place only once the answers are. A copy that
    // fails leaves the answers stored; CopyWritten() then tells none.
    void KeepCopyIn(const std::string& fileName) { copyName_ = fileName; }
    // The lines given to Append from now on may be views into content.bytes, held until Commit or
    // Abandon: they are written from there.
    void Keep(const KeptContent& content);
    // The line as read, then CR LF. False once writing has failed.
    bool Append(std::string_view line);
    // The found lines, each as Append writes it, read from their stretch: many short lines are
    // copied a buffer at a time. False once writing has failed.
    bool AppendFound(const FoundLines& found);
    // Writes what is left, makes it durable and puts it in place of the previous answers. False
    // when that failed: the previous answers then stay as they were.
    bool Commit();
    // Drops the new answers; the previous ones stay as they were.
    void Abandon();

    // After a Commit that succeeded: the file the answers made, and the copy's when one was made.
    const FileIdentity& Written() const { return written_; }
    const std::optional<FileIdentity>& CopyWritten() const { return copyWritten_; }

    // Why the last step failed, in French.
    const std::string& Error() const { return file_.Error(); }
    int ErrorNumber() const { return file_.ErrorNumber(); }

private:
    bool Flush();
    void StartWriteback();
    std::unique_ptr<ReplacedFile> WriteCopy();

    ReplacedFile file_;
    LineRuns runs_;
    std::size_t writebackFrom_ = 0;  // the answers before this offset are on their way to the disk
    std::string copyName_;
    FileIdentity written_;
    std::optional<FileIdentity> copyWritten_;
};

}  // namespace talvane
