/*
 * Runs the restaure command: one file name lists the dated copies of that base, two names put the
 * second in place of the first. RunRestore parses the words, then hands over to ListCopies or
 * RestoreBase. Results go out through WriteWholeOutput, whose return value becomes the exit
 * status, while failures are told through Complain and end with kError.
 */
#include "RestoreCommand.h"

#include <string>
#include <string_view>
#include <vector>

#include "BaseReplace.h"
#include "BaseRestore.h"
#include "CommandWords.h"
#include "DatedCopies.h"
#include "FrenchCount.h"
#include "StandardOutput.h"
#include "TerminalText.h"

namespace talvane {

namespace {

constexpr int kDone = 0;
constexpr int kError = 2;

constexpr const char* kUsage =
    "Utilisation : talvane [--dossier DOSSIER | --bureau] restaure [--] BASE [COPIE]\n"
    "\n"
    "Chaque import et chaque enregistrement de l'éditeur gardent la base qu'ils remplacent à\n"
    "côté d'elle sous un nom daté : CIM97-2026-12-14.CSV, puis CIM97-2026-12-14-2.CSV... le\n"
    "même jour.\n"
    "  talvane restaure BASE         liste les copies datées de BASE, la plus récente\n"
    "                                d'abord : nom, jour, numéro, nombre de lignes\n"
    "  talvane restaure BASE COPIE   remet la copie COPIE à la place de BASE ; la base\n"
    "                                remplacée est gardée à son tour sous un nom daté (une\n"
    "                                restauration se défait donc en restaurant cette copie),\n"
    "                                COPIE reste telle qu'elle est\n"
    "Puis il dit ce qui a changé : les codes nouveaux, supprimés et les libellés modifiés\n"
    "par rapport à la base remplacée (« talvane compare » en donne la liste). BASE est un nom\n"
    "de fichier du dossier de travail : le dossier courant, ou celui que choisit --dossier ou\n"
    "--bureau (voir « talvane --help »). Une base qui est un lien symbolique reste un lien :\n"
    "ses copies sont à côté du fichier vers lequel il mène.\n"
    "\n"
    "Options :\n"
    "  -h, --aide, --help   affiche cette aide\n"
    "\n"
    "Code de retour : 0 quand les copies sont listées ou la copie restaurée, 2 en cas d'erreur.\n";

void Complain(const std::string& message) { CommandComplaint("restaure", message); }

bool Usage(const std::string& message) { return CommandUsage("restaure", message); }

// When this returns true without help asked, options.files holds one or two names, none empty;
// RunRestore indexes it relying on that.
bool Parse(int argc, char* argv[], CommandWords& options) {
    if (!SplitCommandWords("restaure", argc, argv, {}, options)) return false;
    // Before the checks on names, so that the help can be asked for without a base.
    if (options.help) return true;
    if (options.files.empty()) return Usage("quelle base ? Donnez son nom, puis la copie à restaurer.");
    if (options.files.size() > 2) return Usage("une base et une copie au plus.");
    for (const std::string& file : options.files)
        if (file.empty()) return Usage("un nom de fichier est vide.");
    return true;
}

// One line a copy, the newest first:
//   CIM97-2026-12-14-2.CSV   14/12/2026   n° 2   42 880 lignes
// or, for a copy that cannot be read, why in place of its lines.
int ListCopies(const std::string& base) {
    const DatedCopies found = FindDatedCopies(base);
    // An error is tested before the empty list, so a folder that cannot be read is not reported as
    // a base without copies.
    if (!found.error.empty()) {
        Complain("impossible de lire le dossier « " + Shown(found.folder) + " » de la base « " + Shown(base) +
                 " » : " + found.error + ".");
        return kError;
    }
    if (found.copies.empty())
        return WriteWholeOutput("La base « " + Shown(base) + " » n'a aucune copie datée (" + FolderOf(base) + ").\n");
    // Measured on the names as Shown writes them, the same text that is printed, so the
    // subtraction in the padding below cannot go under zero.
    std::size_t widest = 0;
    for (const DatedCopy& copy : found.copies) widest = std::max(widest, Shown(copy.path).size());
    std::string text = "Copies datées de la base « " + Shown(base) + " », la plus récente d'abord :\n";
    for (const DatedCopy& copy : found.copies) {
        const std::string name = Shown(copy.path);
        const std::string number = "n° " + std::to_string(copy.number);
        text += "  ";
        text += name;
        // With names of 22 and 20 bytes, the longer is followed by 3 spaces and the shorter by 5.
        text.append(widest - name.size() + 3, ' ');
        text += FrenchDay(copy.day);
        text += "   ";
        text += number;
        // Sizes count bytes and the degree sign takes two in UTF-8: "n° 2" is 5 bytes and gets 3
        // spaces, "n° 10" gets 2. From 8 bytes on, one space is kept, as the unsigned subtraction
        // would wrap beyond that.
        text.append(number.size() < 8 ? 8 - number.size() : 1, ' ');
        // An unreadable copy keeps its row and does not change the exit status.
        text += copy.error.empty() ? FrenchCount(copy.lines, "ligne", "lignes") : "illisible : " + copy.error;
        text += '\n';
    }
    return WriteWholeOutput(text);
}

}  // namespace

int RunRestore(int argc, char* argv[]) {
    CommandWords options;
    if (!Parse(argc, argv, options)) return kError;
    if (options.help) return WriteWholeOutput(kUsage);

    const std::string& base = options.files[0];
    if (options.files.size() == 1) return ListCopies(base);
    const BaseRestore restore = RestoreBase(base, options.files[1], LocalDay());
    // The folder told is that of the file that failed, which the restore names itself.
    if (!restore.restored) {
        Complain(restore.error + " (" + FolderOf(restore.failedFile) + ").");
        return kError;
    }
    return WriteWholeOutput(RestoreSummary(base, restore));
}

}  // namespace talvane
