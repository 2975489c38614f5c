/*
 * Compares two bases and prints each change, or the three totals alone, then turns the result into
 * an exit status. The words are parsed first, and a help request ends the run before a base is
 * opened. CompareBases then drives the work, handing each change to a consumer that formats it
 * into a buffer and writes the buffer out in blocks. A write error is remembered by that consumer,
 * so its last flush must be checked before the comparison's result can be returned.
 */
#include "CompareCommand.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "BaseChanges.h"
#include "CommandWords.h"
#include "Cp1252.h"
#include "FileIo.h"
#include "StandardOutput.h"
#include "TerminalText.h"

namespace talvane {

namespace {

// A difference is the zero status here, the reverse of what cmp and diff return.
constexpr int kDiffer = 0;
constexpr int kSame = 1;
constexpr int kError = 2;

constexpr const char* kUsage =
    "Utilisation : talvane [--dossier DOSSIER | --bureau] compare [--compte] ANCIENNE NOUVELLE\n"
    "\n"
    "Dit ce qui a changé de la base ANCIENNE (la copie datée qu'un import ou un enregistrement\n"
    "garde, CIM97-2026-12-14.CSV par exemple) à la base NOUVELLE, une ligne par changement :\n"
    "  + CODE;LIBELLÉ      un code nouveau\n"
    "  - CODE;LIBELLÉ      un code supprimé\n"
    "  ~ CODE;ANCIEN       un libellé modifié : l'ancien libellé,\n"
    "    CODE;NOUVEAU      et le nouveau sur la ligne suivante\n"
    "Les codes nouveaux et les libellés modifiés viennent dans l'ordre de la nouvelle base, puis\n"
    "les codes supprimés dans l'ordre de l'ancienne. Une ligne sans « ; » n'est pas comparée ;\n"
    "un code écrit sur plusieurs lignes est comparé ligne à ligne, sa deuxième ligne avec sa\n"
    "deuxième ligne. Codes et libellés sont écrits tels qu'ils sont dans les bases, en UTF-8\n"
    "(un caractère de contrôle écrit \\xHH). Les bases sont lues dans le dossier de travail : le\n"
    "dossier courant, ou celui que choisit --dossier ou --bureau (voir « talvane --help »).\n"
    "\n"
    "Options :\n"
    "  --compte             n'écrit que les trois nombres : codes nouveaux, codes supprimés,\n"
    "                       libellés modifiés\n"
    "  -h, --aide, --help   affiche cette aide\n"
    "\n"
    "Code de retour : 0 quand les bases diffèrent, 1 quand elles sont les mêmes, 2 en cas\n"
    "d'erreur.\n";

// Derives from CommandWords so that SplitCommandWords fills the files and the help request in
// place.
struct CompareOptions : CommandWords {
    bool countOnly = false;
};

void Complain(const std::string& message) { CommandComplaint("compare", message); }

bool Usage(const std::string& message) { return CommandUsage("compare", message); }

bool Parse(int argc, char* argv[], CompareOptions& options) {
    if (!SplitCommandWords("compare", argc, argv, {{"--compte", &options.countOnly}}, options)) return false;
    // Help is accepted before the names are counted, so "compare --aide" needs no bases. An
    // unknown option is still refused, because the split has gone through the words by then.
    if (options.help) return true;
    if (options.files.size() != 2) return Usage("il faut deux bases : l'ancienne, puis la nouvelle.");
    for (const std::string& file : options.files)
        if (file.empty()) return Usage("un nom de base est vide.");
    return true;
}

// The changes written to standard output as they are told, through a buffer. A failed write
// stops the comparison; a reader gone ends the process by SIGPIPE, as it ends the other tools.
class PrintingChanges : public BaseChangeConsumer {
public:
    // Writes what is left on a return path that did not flush. After an explicit Flush the buffer
    // is empty and this does nothing.
    ~PrintingChanges() override { Flush(); }
    PrintingChanges() = default;
    // A copy would hold the same pending text, and both destructors would write it.
    PrintingChanges(const PrintingChanges&) = delete;
    PrintingChanges& operator=(const PrintingChanges&) = delete;

    bool Added(std::string_view code, std::string_view label) override { return Line("+ ", code, label); }
    bool Removed(std::string_view code, std::string_view label) override { return Line("- ", code, label); }
    bool Relabelled(std::string_view code, std::string_view oldLabel, std::string_view newLabel) override {
        // The second line is skipped when the first one's flush fails.
        return Line("~ ", code, oldLabel) && Line("  ", code, newLabel);
    }

    bool Flush() {
        // The first errno is kept and blocks later writes, so output never resumes after a gap.
        // The buffer is emptied even then, which keeps it from growing.
        if (error_ == 0 && !buffer_.empty() && !WriteAll(STDOUT_FILENO, buffer_)) error_ = errno;
        buffer_.clear();
        return error_ == 0;
    }
    int Error() const { return error_; }

private:
    static constexpr std::size_t kFlushAt = std::size_t{64} << 10;

    bool Line(std::string_view mark, std::string_view code, std::string_view label) {
        buffer_ += mark;
        buffer_ += Shown(cp1252::ToUtf8(code));
        buffer_ += ';';
        buffer_ += Shown(cp1252::ToUtf8(label));
        buffer_ += '\n';
        // A write error shows only when the buffer reaches 65536 bytes and is flushed, so true
        // means accepted, not yet written.
        return buffer_.size() < kFlushAt || Flush();
    }

    std::string buffer_;
    int error_ = 0;
};

int OutputError(int error) {
    Complain("impossible d'écrire sur la sortie standard : " + FrenchReason(error) + ".");
    return kError;
}

}  // namespace

int RunCompare(int argc, char* argv[]) {
    CompareOptions options;
    if (!Parse(argc, argv, options)) return kError;
    if (options.help) return WriteWholeOutput(kUsage);

    const std::string& oldBase = options.files[0];
    const std::string& newBase = options.files[1];
    PrintingChanges printing;
    // With --compte no consumer is passed, and only the counts in the outcome are used.
    const BaseComparison outcome = CompareBases(oldBase, newBase, options.countOnly ? nullptr : &printing);
    if (outcome.Failed()) {
        // Sends out the changes found so far before the complaint, so that they come first on a
        // shared terminal.
        printing.Flush();
        Complain((outcome.errorNumber != 0 ? "impossible de lire « " : "impossible de comparer « ") +
                 Shown(outcome.failedFile) + " » (" + FolderOf(outcome.failedFile) + ") : " + outcome.reason + ".");
        return kError;
    }
    // Checked before the result, so that a cut listing ends with 2 and not with 0 or 1.
    if (!printing.Flush()) return OutputError(printing.Error());
    if (options.countOnly) {
        const BaseChangeCounts& counts = outcome.counts;
        const int written = WriteWholeOutput("nouveaux : " + std::to_string(counts.added) +
                                             "\nsupprimés : " + std::to_string(counts.removed) +
                                             "\nlibellés modifiés : " + std::to_string(counts.relabelled) + "\n");
        if (written != 0) return written;
    }
    // Counts of 2 added, 0 removed and 1 relabelled give 0; three zeros give 1.
    return outcome.counts.Any() ? kDiffer : kSame;
}

}  // namespace talvane
