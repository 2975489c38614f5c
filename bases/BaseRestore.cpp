/*
 * Puts a dated copy of a base back in the base's place and words the outcome in French.
 * RestoreBase finds the copy among those listed for the base, opens and checks it, then streams
 * its bytes through a BaseReplace, which keeps the base being replaced under a dated name of its
 * own. The result travels in one BaseRestore: Fail fills in its file and reason, and a success
 * sets its flag and adds the comparison of the two bases. RestoreSummary reads that result
 * afterwards and gives no text for a failed restore.
 */
#include "BaseRestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "BaseLinks.h"
#include "BaseReplace.h"
#include "FileIdentity.h"
#include "FileIo.h"
#include "FrenchCount.h"
#include "Import.h"
#include "LineRules.h"

namespace talvane {

namespace {

// The bytes read from the copy at a time: memory stays this whatever the base.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;

std::string Quoted(std::string_view name) { return "« " + std::string(name) + " »"; }

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The result is false on every call, so a caller can record the failure and return in one
// statement. The reason must not be empty: RestoreBase tells a failed read loop from a finished
// one by restore.error alone.
bool Fail(BaseRestore& restore, const std::string& file, std::string reason) {
    restore.failedFile = file;
    restore.error = std::move(reason);
    return false;
}

// The copy named `wanted` among the base's copies: by its path as found, by its file name alone,
// or by any other path to the same file ("./CIM97-2026-12-14.CSV", the copies' folder named
// otherwise).
bool FindCopy(const std::string& base, const std::string& wanted, BaseRestore& restore) {
    const DatedCopies found = FindDatedCopies(base);
    // An absent identity must match nothing: two empty optionals compare equal, hence the test of
    // wantedFile before the comparison below.
    const std::optional<FileIdentity> wantedFile = IdentityOf(wanted);
    for (const DatedCopy& copy : found.copies) {
        // A bare name is matched in the copies' own folder, so "CIM97-2026-12-14.CSV" finds
        // "partage/CIM97-2026-12-14.CSV" whatever the current folder. The first match in the
        // listing's order wins.
        if (copy.path == wanted || (wanted.find('/') == std::string::npos && NameOf(copy.path) == wanted) ||
            (wantedFile && IdentityOf(copy.path) == wantedFile)) {
            restore.copy = copy;
            return true;
        }
    }
    // Looked at only once no copy has matched: a listing that met an error can still supply the
    // copy asked for.
    if (!found.error.empty())
        return Fail(restore, base,
                    "le dossier " + Quoted(found.folder) + " de la base " + Quoted(base) +
                        " ne peut pas être lu : " + found.error);
    // The copies are named after the file the base's links lead to.
    const std::string baseName = NameOf(FollowBaseLinks(base).path);
    // A well-formed dated name of this base is told as missing; other names get the expected
    // pattern, such as "CIM97-AAAA-MM-JJ.CSV" and "CIM97-AAAA-MM-JJ-2.CSV".
    const std::optional<DatedCopyName> dated = ReadDatedName(NameOf(wanted));
    if (dated && dated->base == baseName)
        return Fail(restore, wanted, "la base " + Quoted(base) + " n'a pas de copie datée " + Quoted(wanted));
    return Fail(restore, wanted,
                Quoted(wanted) + " n'est pas une copie datée de la base " + Quoted(base) +
                    " : ses copies s'appellent " + Quoted(DatedName(baseName, "AAAA-MM-JJ", 1)) + ", " +
                    Quoted(DatedName(baseName, "AAAA-MM-JJ", 2)) + "…");
}

}  // namespace

BaseRestore RestoreBase(const std::string& base, const std::string& copy, std::string_view day,
                        std::chrono::milliseconds lockWait) {
    BaseRestore restore;
    if (const std::string refusal = TargetNameRefusal(base); !refusal.empty()) {
        Fail(restore, base, "la base " + Quoted(base) + " ne peut pas être restaurée : " + refusal);
        return restore;
    }
    if (!FindCopy(base, copy, restore)) return restore;
    const std::string& from = restore.copy.path;
    const std::string notABase = "la copie " + Quoted(from) + " n'est pas une base : ";
    // Not blocked by a pipe put in the copy's place: only a file is read.
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        Fail(restore, from, "la copie " + Quoted(from) + " ne peut pas être lue : " + FrenchReason(errno));
        return restore;
    }
    struct stat status {};
    // The checks go through the open descriptor, so they hold for the very file read below even if
    // its name is given to another meanwhile.
    const int refused = ::fstat(fd, &status) != 0  ? errno
                        : S_ISDIR(status.st_mode)  ? EISDIR
                        : !S_ISREG(status.st_mode) ? EINVAL
                                                   : 0;
    // An empty copy is refused here because the loop below would meet its end at once and Commit
    // would put an empty base in place.
    if (refused != 0 || status.st_size == 0) {
        ::close(fd);
        Fail(restore, from,
             refused != 0
                 ? notABase + FrenchReason(refused)
                 : "la copie " + Quoted(from) + " est vide : elle ne peut pas remplacer la base " + Quoted(base));
        return restore;
    }

    BaseReplace replace;
    replace.SetLockWait(lockWait);
    // The lock is asked for only once the copy is open and accepted, so a refused copy makes no
    // other writer wait. From here it is held until Commit or Abandon.
    if (!replace.Begin(base, BaseWriter::Restore)) {
        ::close(fd);
        Fail(restore, base, "la base " + Quoted(base) + " ne peut pas être remplacée : " + replace.Error());
        return restore;
    }
    // The bytes as they are, line ends and all; only the content before a Ctrl-Z must be text.
    std::vector<char> piece(kPieceSize);
    // Carried from piece to piece: once a piece holds the end of content, the later ones are
    // copied without the search for null bytes.
    bool inContent = true;
    for (;;) {
        const ssize_t got = ReadSome(fd, piece.data(), piece.size());
        if (got < 0) {
            Fail(restore, from, "la copie " + Quoted(from) + " ne peut pas être lue : " + FrenchReason(errno));
            break;
        }
        if (got == 0) break;
        const std::string_view bytes(piece.data(), static_cast<std::size_t>(got));
        if (inContent) {
            const std::size_t end = lines::FindEndOfContent(bytes);
            // The search stops at the end of content: with end at 7, only the first seven bytes
            // are looked at, and a null byte after them is copied like the rest.
            if (std::memchr(bytes.data(), '\0', end == lines::npos ? bytes.size() : end) != nullptr) {
                Fail(restore, from, notABase + "elle contient des octets nuls (un fichier binaire)");
                break;
            }
            inContent = end == lines::npos;
        }
        if (!replace.Append(bytes)) {
            Fail(restore, base, "la base " + Quoted(base) + " ne peut pas être remplacée : " + replace.Error());
            break;
        }
    }
    ::close(fd);
    // Both the end of the copy and each break arrive here; an error means the new content may be
    // partial, so it must be dropped before Commit.
    if (!restore.error.empty()) {
        replace.Abandon();
        return restore;
    }
    // The copy restored is not overwritten by the one kept now: restoring "CIM97-2026-12-14.CSV"
    // on that same day finds the name taken and keeps the replaced base as
    // "CIM97-2026-12-14-2.CSV", or the next free number.
    if (!replace.Commit(day)) {
        Fail(restore, base, "la base " + Quoted(base) + " ne peut pas être remplacée : " + replace.Error());
        return restore;
    }
    // Set as soon as Commit succeeds: a comparison that fails afterwards is told in
    // restore.changes and does not undo the restore.
    restore.restored = true;
    restore.keptCopy = replace.KeptCopy();
    // Without a replaced base there is nothing to compare, and changes keeps its initial value.
    if (!restore.keptCopy.empty()) restore.changes = CompareBases(restore.keptCopy, base);
    return restore;
}

std::string RestoreSummary(const std::string& base, const BaseRestore& restore) {
    if (!restore.restored) return {};
    std::string text = "La base " + Quoted(base) + " est restaurée à partir de " + Quoted(restore.copy.path) + " (" +
                       CopyTitle(restore.copy) + ", " + FrenchCount(restore.copy.lines, "ligne", "lignes") + ").\n";
    if (restore.keptCopy.empty()) return text;
    text += "La base remplacée est gardée sous " + Quoted(restore.keptCopy) + ".\n";
    const BaseComparison& changes = restore.changes;
    // Tested before the counts, so that a comparison that failed is not told as a base without
    // changes.
    if (changes.Failed())
        return text + "La base restaurée n'a pas pu être comparée à la base remplacée (" + Quoted(changes.failedFile) +
               ") : " + changes.reason + ".\n";
    if (!changes.counts.Any())
        return text + "Aucun code ni aucun libellé n'a changé par rapport à la base remplacée.\n";
    return text + FrenchCount(changes.counts.added, "code nouveau", "codes nouveaux") + ", " +
           FrenchCount(changes.counts.removed, "supprimé", "supprimés") + ", " +
           FrenchCount(changes.counts.relabelled, "libellé modifié", "libellés modifiés") +
           " par rapport à la base remplacée.\n";
}

}  // namespace talvane
