#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "BaseChanges.h"
#include "BaseLock.h"
#include "DatedCopies.h"

namespace talvane {

// A dated copy of a base brought back in the base's place (last year's base after an import one
// regrets, a save of the editor undone).
//
// The copy is one of the base's dated copies (see DatedCopies.h), named by its path as
// FindDatedCopies gives it or by its file name alone. It is written through BaseReplace, as an
// import writes: under the base's lock (BaseWriter::Restore), written where no one sees it, made
// durable and renamed over the base, and the base it replaces is kept under a dated name of its
// own, so that a restore is itself undone by restoring that one. The copy stays as it is, byte
// for byte, under its own name. A base that is a symbolic link stays one: the file it leads to is
// replaced in its own folder, where its copies are.
//
// The base is a file name of the working folder, as the import writes one (see
// TargetNameRefusal). Refused, the base, its copies and its folder left as they were, with a
// reason naming the file: a base named otherwise, a name that is no dated copy of the base, a copy that is not there, a
// copy that is not a base (a folder or something else than a file in its place, NUL bytes in its content, no byte at
// all), a copy that cannot be read, and whatever keeps BaseReplace from replacing the base
// (another writer holding its lock through the wait, a folder without write access, a link
// leading nowhere…).
struct BaseRestore {
    bool restored = false;
    DatedCopy copy;  // the copy brought back, as FindDatedCopies found it (when it was found)
    // The dated copy kept of the base replaced (see BaseReplace::KeptCopy); empty when there was
    // no base to keep.
    std::string keptCopy;
    // From keptCopy to the base restored, compared once restored (when keptCopy is set): a
    // comparison that fails leaves the restore done.
    BaseComparison changes;
    // Why nothing changed, in French, lower case, no final stop; and the file it is about, as
    // given (the base, or the copy), so that its folder may be named.
    std::string error;
    std::string failedFile;
};

// Brings the dated copy `copy` of the base `base` back in its place; the base replaced gets the
// dated name of `day` ("2026-12-14", LocalDay()). `lockWait` as BaseReplace::SetLockWait.
BaseRestore RestoreBase(const std::string& base, const std::string& copy, std::string_view day,
                        std::chrono::milliseconds lockWait = kBaseLockWait);

// What a restore did, one sentence a line, each ended by '\n', both front ends show it:
//   La base « CIM97.CSV » est restaurée à partir de « CIM97-2026-12-14.CSV » (copie du 14/12/2026, 42 880 lignes).
//   La base remplacée est gardée sous « CIM97-2026-12-15.CSV ».
//   3 codes nouveaux, 1 supprimé, 2 libellés modifiés par rapport à la base remplacée.
// The second and third lines only when a base was replaced; the third says when nothing changed,
// or why the bases could not be compared.
std::string RestoreSummary(const std::string& base, const BaseRestore& restore);

}  // namespace talvane
