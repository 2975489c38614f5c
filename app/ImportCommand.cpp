/*
 * Turns a code list, text or workbook, into a base from the command line and prints a summary.
 * Parse checks the words without opening the list, leaving unset what the user did not choose.
 * RunImport then finds the list's layout, refuses options that do not suit its kind, guesses
 * missing columns from the first records and checks that the columns exist. Only then does it fill
 * one request and hand it to ImportBase. Failures go through small helpers that word the message
 * and give the exit status, so a failing step simply returns their result.
 */
#include "ImportCommand.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BaseReplace.h"
#include "ColumnGuess.h"
#include "CommandWords.h"
#include "Import.h"
#include "ImportSummary.h"
#include "ListSource.h"
#include "StandardOutput.h"
#include "TerminalText.h"

namespace talvane {

namespace {

constexpr int kDone = 0;
// Mistaken words, an unreadable list and a refused import all end with this status.
constexpr int kError = 2;
// The records the code and label columns are found from when not given.
constexpr std::size_t kRecordsLookedAt = 200;

constexpr const char* kUsage =
    "Utilisation : talvane [--dossier DOSSIER | --bureau] importe FICHIER --vers BASE [options]\n"
    "\n"
    "Écrit la base BASE à partir de la liste FICHIER (la CIM-10 FR ou la CCAM de l'année, un\n"
    "export de tableur...) : une ligne CODE;LIBELLÉ par enregistrement, le libellé en\n"
    "majuscules sans accents, en Windows-1252, chaque ligne terminée par CR LF. FICHIER est\n"
    "une liste de texte ou un classeur (.xlsx, .ods ou .xls, reconnu à son contenu) : d'un\n"
    "classeur, la feuille de la liste est choisie d'elle-même. L'encodage, le séparateur, les\n"
    "guillemets, la ligne d'en-tête et les colonnes du code et du libellé sont reconnus\n"
    "d'eux-mêmes ; toute fin de ligne (CR LF, LF ou CR) termine un enregistrement, et une\n"
    "ligne vide est ignorée. Une ligne identique à une ligne déjà écrite (même code, même\n"
    "libellé, comme les lignes d'un acte de la CCAM pour chaque activité) n'est pas écrite\n"
    "une seconde fois. La base remplacée est gardée à côté sous un\n"
    "nom daté (CIM97-2026-12-14.CSV, puis CIM97-2026-12-14-2.CSV...). FICHIER est lu depuis le\n"
    "dossier courant ; BASE est un nom de fichier du dossier de travail : le dossier courant,\n"
    "ou celui que choisit --dossier ou --bureau (voir « talvane --help »). Les signes\n"
    "typographiques et les espaces des libellés sont écrits comme au clavier : ’ devient ',\n"
    "– devient -, ² devient 2, une seule espace sépare deux mots.\n"
    "\n"
    "Options :\n"
    "  --vers BASE           la base à écrire : CIM97.CSV (les diagnostics), CDAM97.CSV\n"
    "                        (les actes) ou un autre nom (obligatoire)\n"
    "  --code N              la colonne du code, comptée à partir de 1\n"
    "  --libelle M[,M2...]   la colonne du libellé, ou plusieurs jointes par une espace\n"
    "  --feuille N|NOM       la feuille du classeur à importer : son numéro à partir de 1,\n"
    "                        ou son nom\n"
    "  --separateur C        le séparateur des colonnes : « ; », « | », « , » ou « tab »\n"
    "                        (liste de texte seulement)\n"
    "  --encodage E          l'encodage de la liste : utf-8 ou windows-1252 (liste de texte\n"
    "                        seulement)\n"
    "  --entete              la première ligne de la liste nomme les colonnes : elle n'est\n"
    "                        pas importée\n"
    "  --sans-entete         la première ligne de la liste est un code comme les autres\n"
    "  --garder-accents      garde les accents et les minuscules des libellés ; la recherche\n"
    "                        les trouve alors avec « Ignorer les accents »\n"
    "  --remplacer           remplace la base même quand la nouvelle aurait moins de la\n"
    "                        moitié de ses lignes (sinon l'import est refusé)\n"
    "  -h, --aide, --help    affiche cette aide\n"
    "\n"
    "Rien n'est écrit quand aucun enregistrement n'a de code, quand plus de la moitié des\n"
    "lignes reprennent un code déjà écrit (la colonne du code n'est sans doute pas la bonne),\n"
    "ou, sans --remplacer, quand la nouvelle base aurait moins de la moitié des lignes de celle\n"
    "qu'elle remplace.\n"
    "\n"
    "Écrit le bilan de l'import sur la sortie standard. Code de retour : 0 quand la base est\n"
    "écrite, 2 en cas d'erreur ou de refus ; la base n'est alors pas touchée.\n";

// An empty optional or vector means "not given", which RunImport must tell apart from a choice
// before it guesses. Columns are held from 0, while the sheet number stays as typed, from 1, with
// 0 for none.
struct ImportOptions {
    std::vector<std::string> files;
    std::optional<std::string> target;
    std::optional<std::size_t> codeColumn;  // found from the list's first records when not given
    std::vector<std::size_t> labelColumns;  // the same when empty
    LayoutChoices chosen;
    SheetChoice sheet;  // a workbook's: its list's sheet when neither is given
    bool keepAccents = false;
    bool replaceSmaller = false;
    bool help = false;
};

void Complain(const std::string& message) { CommandComplaint("importe", message); }

bool Usage(const std::string& message) { return CommandUsage("importe", message); }

// For mistakes that show only once the list has been examined: RunImport needs a status where
// Parse needs false.
int UsageError(const std::string& message) {
    Usage(message);
    return kError;
}

// A column number as the user counts them, from 1.
bool ColumnNumber(std::string_view text, std::size_t& column) {
    // Six digits at most, so the value stays under 1000000 and the multiplication below cannot
    // overflow. An empty text is refused here as well.
    if (text.empty() || text.size() > 6) return false;
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        // "12" gives 1, then 1 * 10 + 2 = 12, which is stored as column 11.
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    // Zero is refused before the subtraction, which would wrap to the largest std::size_t.
    if (value == 0) return false;
    column = value - 1;
    return true;
}

// A tab can be given by name or as the character itself, since it is awkward to type in a shell.
// On false the output is left as it was.
bool Separator(std::string_view text, char& separator) {
    if (text == "tab" || text == "\t") {
        separator = '\t';
        return true;
    }
    if (text == ";" || text == "|" || text == ",") {
        separator = text[0];
        return true;
    }
    return false;
}

// Only the two spellings of each name are known: a mixed case such as "Utf-8" is refused.
bool Encoding(std::string_view text, TextEncoding& encoding) {
    if (text == "utf-8" || text == "UTF-8") {
        encoding = TextEncoding::Utf8;
        return true;
    }
    if (text == "windows-1252" || text == "WINDOWS-1252") {
        encoding = TextEncoding::Windows1252;
        return true;
    }
    return false;
}

// False (with the reason told) when the arguments make no import.
bool Parse(int argc, char* argv[], ImportOptions& options) {
    bool filesOnly = false;  // after "--": what follows are file names, even when they start with '-'
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // An empty word is taken as a file name too, and counts towards the single list allowed.
        if (filesOnly || !argument.starts_with("-") || argument.size() == 1) {
            options.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            filesOnly = true;
            continue;
        }
        if (argument == "-h" || argument == "--aide" || argument == "--help") {
            options.help = true;
            continue;
        }
        if (argument == "--garder-accents") {
            options.keepAccents = true;
            continue;
        }
        if (argument == "--entete" || argument == "--sans-entete") {
            const bool header = argument == "--entete";
            // Repeating the same option is harmless; only the opposite one is refused, whichever
            // came first.
            if (options.chosen.header && *options.chosen.header != header)
                return Usage("--entete et --sans-entete s'excluent : choisissez l'un ou l'autre.");
            options.chosen.header = header;
            continue;
        }
        if (argument == "--remplacer") {
            options.replaceSmaller = true;
            continue;
        }
        // Tested before a value is looked for, so an unknown last word is reported as unknown and
        // not as lacking a value. Names match whole, so "--code=2" is unknown: the value has to be
        // the next word.
        const bool takesValue = argument == "--vers" || argument == "--code" || argument == "--libelle" ||
                                argument == "--separateur" || argument == "--encodage" || argument == "--feuille";
        if (!takesValue) return Usage("option inconnue « " + Shown(argument) + " ».");
        // Moves on to the value, which is taken whatever it looks like: "--vers --code" names a
        // base "--code". The loop's own increment then steps past it.
        if (++i >= argc) return Usage(std::string(argument) + " attend une valeur.");
        const std::string_view value = argv[i];
        if (argument == "--vers") {
            if (value.empty()) return Usage("--vers attend un nom de base.");
            options.target = value;
        } else if (argument == "--code") {
            std::size_t column = 0;
            if (!ColumnNumber(value, column))
                return Usage("--code attend un numéro de colonne à partir de 1, pas « " + Shown(value) + " ».");
            options.codeColumn = column;
        } else if (argument == "--libelle") {
            // A later --libelle replaces the earlier one instead of adding to it.
            options.labelColumns.clear();
            // The bound includes the end of the text, so that a last empty piece is seen and
            // refused: "3," stops at its second piece, and an empty value at its first. "3,5"
            // gives columns 2 and 4, then from is 4, past the size of 3, and the loop ends.
            for (std::size_t from = 0; from <= value.size();) {
                const std::size_t comma = std::min(value.find(',', from), value.size());
                std::size_t column = 0;
                if (!ColumnNumber(value.substr(from, comma - from), column))
                    return Usage(
                        "--libelle attend des numéros de colonne à partir de 1 séparés par des virgules, "
                        "pas « " +
                        Shown(value) + " ».");
                // The order typed is kept, and so is a repeated number.
                options.labelColumns.push_back(column);
                from = comma + 1;
            }
        } else if (argument == "--feuille") {
            // Digits are a number; any other text is a sheet's name, as the workbook spells it.
            std::size_t index = 0;
            // Clears an earlier --feuille, so that a number and a name are never both set.
            options.sheet = {};
            // A text made of digits alone is never taken as a name: "0" or "1234567" fails here,
            // then fails the test for a character that is no digit, and is refused. A sheet really
            // named "2024" can therefore be reached by its number only.
            if (ColumnNumber(value, index)) {
                // ColumnNumber counts from 0, so the 1 it took off is put back.
                options.sheet.number = index + 1;
            } else if (!value.empty() && value.find_first_not_of("0123456789") != std::string_view::npos) {
                options.sheet.name = value;
            } else {
                return Usage("--feuille attend un numéro de feuille à partir de 1 ou le nom d'une feuille, pas « " +
                             Shown(value) + " ».");
            }
        } else if (argument == "--separateur") {
            char separator = 0;
            if (!Separator(value, separator))
                return Usage("--separateur attend « ; », « | », « , » ou « tab », pas « " + Shown(value) + " ».");
            options.chosen.separator = separator;
        } else {
            TextEncoding encoding{};
            if (!Encoding(value, encoding))
                return Usage("--encodage attend utf-8 ou windows-1252, pas « " + Shown(value) + " ».");
            options.chosen.encoding = encoding;
        }
    }
    // Help is accepted before the list and the base are required. A mistaken option anywhere has
    // already returned false above.
    if (options.help) return true;
    if (options.files.empty()) return Usage("aucune liste à importer.");
    if (options.files.size() > 1) return Usage("une seule liste à la fois.");
    if (!options.target) return Usage("--vers BASE manque : quelle base écrire ?");
    return true;
}

// A non-zero error number means that the system failed to read the file; otherwise its content or
// the options are at fault, and the verb says so. The name is shown as typed, while the folder
// comes from the path really used.
int ListError(const std::string& shownName, const std::string& path, const TextFailure& failure) {
    Complain((failure.errorNumber != 0 ? "impossible de lire « " : "impossible d'importer « ") + Shown(shownName) +
             " » (" + FolderOf(path) + ") : " + failure.reason + ".");
    return kError;
}

// The base is named relative to the working folder, so its own name is enough to tell the folder.
int BaseError(const std::string& base, const std::string& reason) {
    Complain("impossible d'écrire la base « " + Shown(base) + " » (" + FolderOf(base) + ") : " + reason + ".");
    return kError;
}

}  // namespace

int RunImport(int argc, char* argv[], const std::string& callerFolder) {
    ImportOptions options;
    if (!Parse(argc, argv, options)) return kError;
    if (options.help) return WriteWholeOutput(kUsage);

    const std::string& list = options.files.front();
    // The launcher may have changed folder before this call, so a relative name is joined to the
    // folder the user started in: "ccam.csv" from "/home/u" is read as "/home/u/ccam.csv". An
    // absolute name is kept, and so is any name when that folder is unknown.
    const std::string path = list.starts_with('/') || callerFolder.empty() ? list : callerFolder + "/" + list;
    // The name is judged before the list is opened, so a bad target costs no reading.
    if (const std::string refusal = TargetNameRefusal(*options.target); !refusal.empty())
        return BaseError(*options.target, refusal);

    // The user's choices go in with the path; the layout that comes back is the one used from here
    // on, by the guess and by the import.
    const ListLayout found = FindListLayout(path, options.chosen, options.sheet);
    // What applies to one kind of list only is refused for the other, rather than ignored.
    if (found.workbook && options.chosen.separator)
        return UsageError("--separateur ne s'applique pas à « " + Shown(list) +
                          " » : c'est un classeur, dont chaque cellule est une colonne.");
    if (found.workbook && options.chosen.encoding)
        return UsageError("--encodage ne s'applique pas à « " + Shown(list) +
                          " » : c'est un classeur, qui garde ses textes en Unicode.");
    // When the examination failed, a list not marked as a workbook may be of either kind, so the
    // failure is told below instead of a misleading remark about --feuille.
    if (!found.workbook && !found.failure && (options.sheet.number != 0 || !options.sheet.name.empty()))
        return UsageError("--feuille ne s'applique qu'à un classeur (.xlsx, .ods ou .xls) : « " + Shown(list) +
                          " » est une liste de texte.");
    if (found.failure) return ListError(list, path, found.failure);
    // The first records are read only when a column is missing.
    if (!options.codeColumn || options.labelColumns.empty()) {
        const Preview first = ReadFirstListRecords(path, found.layout, found.sheet, kRecordsLookedAt);
        if (first.failure) return ListError(list, path, first.failure);
        // The guess is told whether the first record is a header, as that record holds names and
        // not a code.
        const ColumnGuess guess = GuessColumns(first.records, found.layout.header);
        // Only the missing part is filled in, so a column given by the user is never replaced by
        // the guess.
        if (!options.codeColumn) options.codeColumn = guess.code;
        if (options.labelColumns.empty()) options.labelColumns = {guess.label};
    }
    for (const std::size_t column : options.labelColumns) {
        // There is at least one label column by now, so the code column is checked as well. The
        // larger of the two is turned back to the user's count: code 0 and label 4 give 5, which a
        // list of 3 columns refuses by naming column 5.
        const std::size_t asked = std::max(column, *options.codeColumn) + 1;
        if (asked > found.layout.columns) {
            TextFailure missing;
            missing.reason = "la colonne " + std::to_string(asked) + " n'existe pas, la liste en a " +
                             std::to_string(found.layout.columns);
            return ListError(list, path, missing);
        }
    }

    // From here the guessed and the given columns are no longer told apart: the request carries
    // final values only.
    ImportRequest request;
    request.sourcePath = path;
    request.targetName = *options.target;
    request.layout = found.layout;
    request.sheet = found.sheet;
    request.codeColumn = *options.codeColumn;
    request.labelColumns = options.labelColumns;
    request.form = options.keepAccents ? LabelForm::AsWritten : LabelForm::Capitals;
    request.day = LocalDay();
    request.replaceSmaller = options.replaceSmaller;
    const ImportOutcome outcome = ImportBase(request);
    // Handled ahead of the other failures because it alone has a remedy to offer, the --remplacer
    // option.
    if (outcome.refusal == ImportRefusal::SmallerBase) {
        Complain("la base « " + Shown(request.targetName) + " » (" + FolderOf(request.targetName) +
                 ") n'est pas remplacée : " + outcome.failure.reason +
                 ". Ajoutez --remplacer pour la remplacer quand même.");
        return kError;
    }
    // The outcome says which side failed, so that the message names the base or the list
    // accordingly.
    if (outcome.failure)
        return outcome.baseFailed ? BaseError(request.targetName, outcome.failure.reason)
                                  : ListError(list, path, outcome.failure);
    // The summary and the changes from the replaced base are joined and written in one call, whose
    // result is the exit status.
    return WriteWholeOutput(ImportSummary(request, outcome) + ReplacedBaseChanges(request, outcome));
}

}  // namespace talvane
