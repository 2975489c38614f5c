#pragma once

#include <string>
#include <string_view>

#include "ReplacedFile.h"

namespace talvane {

// Writes a base in place of another, whole, as the import and the base editor do.
//
//     BaseReplace base;
//     if (!base.Begin("CIM97.CSV")) fail(base.Error());
//     base.AppendLine("A00;CHOLERA");                 // the line, then CR LF
//     base.Append(bytesKeptAsTheyWere);               // raw bytes, line ends included
//     if (!base.Commit(LocalDay())) fail(base.Error());
//     base.KeptCopy();                                // "CIM97-2026-12-14.CSV", or empty
//
// The new base is written where no one sees it (see ReplacedFile: an unnamed file, or a temporary
// beside the base removed on a signal) and made durable. Commit then keeps the base it replaces
// beside it under a dated name, the first free one of "CIM97-<day>.CSV", "CIM97-<day>-2.CSV",
// "-3", … (a hard link to the replaced file; a copy where the file system has no links), and
// only then renames the new base over the old one. A base that is a symbolic link is replaced
// by the new file, never written through: its target stays as it was, and the dated copy is the
// link itself. The replaced base keeps its rights in the new one as ReplacedFile keeps them.
//
// Whenever a step fails, or Abandon is called, or the object goes before Commit, the base stays
// as it was and nothing is left beside it; Error() then tells why, in French.
class BaseReplace {
public:
    BaseReplace() = default;
    BaseReplace(const BaseReplace&) = delete;
    BaseReplace& operator=(const BaseReplace&) = delete;

    // Readies the new content of `path`. False when it cannot be written there: a folder in the
    // base's place, something else than a file or a link there (a device, a pipe), a missing
    // folder, a folder without write access or on a read-only medium.
    bool Begin(const std::string& path);
    // The bytes as they are. False once writing has failed.
    bool Append(std::string_view bytes);
    // The line, then CR LF. False once writing has failed.
    bool AppendLine(std::string_view line);
    // Keeps the replaced base under its dated name for `day` ("2026-12-14") and puts the new one
    // in its place. False when that failed: the base is then as it was.
    bool Commit(std::string_view day);
    void Abandon();

    const std::string& Error() const { return error_; }
    // The name of the dated copy kept by the last Commit (in the base's folder, with the folder
    // as `path` gave it), or empty when there was no base to keep.
    const std::string& KeptCopy() const { return keptCopy_; }

private:
    bool KeepDatedCopy(std::string_view day);
    bool CopyInto(const std::string& copy, int& error) const;

    bool Write(std::string_view bytes);
    bool WritePending();

    ReplacedFile file_;
    std::string pending_;  // appended, not yet written
    std::string path_;
    std::string keptCopy_;
    std::string error_;
};

// The dated name of a base: "CIM97.CSV" for "2026-12-14" gives "CIM97-2026-12-14.CSV", and
// "CIM97-2026-12-14-<number>.CSV" from number 2 on; a name without an extension gets the date at
// its end. The folder part of the path, if any, is kept.
std::string DatedName(std::string_view path, std::string_view day, int number);

// Today in the local time zone, as "YYYY-MM-DD".
std::string LocalDay();

}  // namespace talvane
