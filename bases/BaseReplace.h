#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "BaseLock.h"
#include "FileIdentity.h"
#include "ReplacedFile.h"

namespace talvane {

// Writes a base in place of another, whole, as the import and the base editor do.
//
//     BaseReplace base;
//     if (!base.Begin("CIM97.CSV", BaseWriter::Import)) fail(base.Error());
//     base.AppendLine("A00;CHOLERA");                 // the line, then CR LF
//     base.Append(bytesKeptAsTheyWere);               // raw bytes, line ends included
//     if (!base.Commit(LocalDay())) fail(base.Error());
//     base.KeptCopy();                                // "CIM97-2026-12-14.CSV", or empty
//
// One writer at a time: Begin takes the base's lock (see BaseLock), held until Commit or Abandon
// (or the object's end), which every writer of the base takes, in any process. A writer that
// finds it taken waits a little, then fails with a reason naming the one who holds it. Under the
// lock, each writer keeps as its dated copy the base the one before it wrote: none is lost.
//
// The new base is written where no one sees it (see ReplacedFile: an unnamed file, or a temporary
// beside the base removed on a signal) and made durable. Commit then keeps the base it replaces
// beside it under a dated name, the first free one of "CIM97-<day>.CSV", "CIM97-<day>-2.CSV",
// "-3", … (a hard link to the replaced file; a copy where the file system has no links), and
// only then renames the new base over the old one. The replaced base keeps its rights in the new
// one as ReplacedFile keeps them.
//
// A base that is a symbolic link (a base shared from another folder) stays a link: the file it
// leads to, through a chain of links if need be (each relative target read from its own link's
// folder), is the base replaced, in its own folder: the lock, the new file written unseen, the
// dated copy and the rename are all there, and KeptCopy names the copy there
// ("partage/CIM97-2026-12-14.CSV" for a link to "partage/CIM97.CSV"). The dated copy is thus
// always the replaced bytes, never a link, and every link to the shared file reads the new base.
// Refused, nothing written: a link leading nowhere (a share not mounted, a file moved: a base
// written there would be one no one reads; its target named), a chain that does not end, a link
// to something else than a file, and a link into a folder without write access (the target
// named); a link turned elsewhere while Begin waited is followed anew.
//
// Whenever a step fails, or Abandon is called, or the object goes before Commit, the base stays
// as it was and nothing is left beside it; Error() then tells why, in French.
class BaseReplace {
public:
    BaseReplace() = default;
    BaseReplace(const BaseReplace&) = delete;
    BaseReplace& operator=(const BaseReplace&) = delete;

    // Takes the base's lock for `writer` and readies the new content of `path`. False when it
    // cannot be written there: another writer holding the base through the lock's wait, a folder
    // in the base's place, something else than a file there (a device, a pipe), a missing
    // folder, a folder without write access or on a read-only medium, a link refused.
    bool Begin(const std::string& path, BaseWriter writer = BaseWriter::Import);
    // How long Begin waits for a base another writer holds; kBaseLockWait unless set.
    void SetLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    // The bytes as they are. False once writing has failed.
    bool Append(std::string_view bytes);
    // The line, then CR LF. False once writing has failed.
    bool AppendLine(std::string_view line);
    // Keeps the replaced base under its dated name for `day` ("2026-12-14") and puts the new one
    // in its place, then lets the lock go. False when that failed: the base is then as it was.
    bool Commit(std::string_view day);
    // Drops the new content and lets the lock go; the base stays as it was.
    void Abandon();

    const std::string& Error() const { return error_; }
    // The name of the dated copy kept by the last Commit (in the base's folder, with the folder
    // as `path` gave it, or as the links gave it), or empty when there was no base to keep.
    const std::string& KeptCopy() const { return keptCopy_; }
    // The identity of the base the last Commit wrote, taken before the lock went: a writer that
    // finds another one later knows someone else wrote the base since.
    const std::optional<FileIdentity>& Written() const { return written_; }

private:
    bool TakeLock(const std::string& path, BaseWriter writer);
    bool KeepDatedCopy(std::string_view day);
    bool CopyInto(const std::string& copy, int& error) const;

    bool Write(std::string_view bytes);
    bool WritePending();

    BaseLock lock_;
    std::chrono::milliseconds lockWait_ = kBaseLockWait;
    ReplacedFile file_;
    std::string pending_;   // appended, not yet written
    std::string path_;      // the file replaced: the base, or the file its links lead to
    std::string linkNote_;  // for a base that is a link, what it leads to, told with a failure
    std::string keptCopy_;
    std::optional<FileIdentity> written_;
    std::string error_;
};

// The dated name of a base: "CIM97.CSV" for "2026-12-14" gives "CIM97-2026-12-14.CSV", and
// "CIM97-2026-12-14-<number>.CSV" from number 2 on; a name without an extension gets the date at
// its end. The folder part of the path, if any, is kept.
std::string DatedName(std::string_view path, std::string_view day, int number);

// Today in the local time zone, as "YYYY-MM-DD".
std::string LocalDay();

}  // namespace talvane
