#include "Lookup.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AnswerPlace.h"
#include "BaseSelection.h"
#include "BaseVocabulary.h"
#include "CategoryHeadings.h"
#include "Cp1252.h"
#include "FileIo.h"
#include "LineParts.h"
#include "LineRules.h"
#include "LineRuns.h"
#include "LookupSuggestions.h"
#include "PreviousAnswers.h"
#include "PrintedLines.h"
#include "Search.h"
#include "StandardOutput.h"
#include "TerminalText.h"

namespace talvane {

namespace {

constexpr int kFound = 0;
constexpr int kNothingFound = 1;
constexpr int kError = 2;

constexpr const char* kUsage =
    "Utilisation : talvane [--dossier DOSSIER | --bureau] cherche [options] TERME [TERME2 [TERME3]]\n"
    "                      [--synonyme T4 [T5 [T6]]]\n"
    "\n"
    "Cherche dans une base les lignes qui contiennent TERME, TERME2 et TERME3, ou bien T4, T5\n"
    "et T6, avec la règle de la fenêtre (les lettres sont mises en majuscules), et écrit une\n"
    "ligne CODE;LIBELLÉ par réponse, le libellé en minuscules comme dans la grille. La base\n"
    "est lue dans le dossier de travail : le dossier courant, ou celui que choisit --dossier\n"
    "ou --bureau (voir « talvane --help »).\n"
    "\n"
    "Options :\n"
    "  --base FICHIER   la base à lire (par défaut CIM97.CSV, les diagnostics)\n"
    "  --actes          lit CDAM97.CSV, les actes\n"
    "  --reponses       cherche parmi les réponses de votre dernière recherche enregistrée\n"
    "                   (--stocker ou la fenêtre), là où elles sont gardées, comme « Les\n"
    "                   Réponses déja affichées » ; refusé quand OUT.CSV a été remplacé par\n"
    "                   quelqu'un d'autre depuis (--base OUT.CSV lit ce fichier tel quel)\n"
    "  --synonyme T4 [T5 [T6]]\n"
    "                   le synonyme et ses deux termes facultatifs\n"
    "  --sans-accents   ignore les accents, la casse et les signes typographiques, comme\n"
    "                   l'option « Ignorer les accents » de la fenêtre (FÉMUR trouve FEMUR\n"
    "                   et fémur, L'OS trouve L’OS, M2 trouve M²)\n"
    "  --brut           écrit les lignes telles qu'elles sont dans la base, chacune\n"
    "                   terminée par CR LF comme dans les bases et dans OUT.CSV\n"
    "  --compte         n'écrit que le nombre de lignes trouvées\n"
    "  --lignes         n'écrit que le nombre de lignes de la base, comptées comme la fenêtre\n"
    "                   les compte, sans chercher\n"
    "  --categorie      écrit au-dessus des réponses la ligne de leur catégorie (S72 pour\n"
    "                   S72.0), précédée de « # » et sous la même forme qu'elles, une fois\n"
    "                   par suite de réponses de la même catégorie ; pas avec --compte\n"
    "                   ni --lignes\n"
    "  --cp1252         écrit en Windows-1252, comme les bases, au lieu d'UTF-8\n"
    "  --stocker        garde aussi les réponses dans OUT.CSV, comme la fenêtre (sinon OUT.CSV\n"
    "                   n'est jamais touché) ; une base lue qui s'appelle OUT.CSV n'est\n"
    "                   jamais réécrite. Dans un dossier en lecture seule, les réponses\n"
    "                   sont gardées dans ~/.local/state/talvane (la sortie d'erreur le dit)\n"
    "  -h, --aide, --help\n"
    "                   affiche cette aide\n"
    "\n"
    "Quand rien n'est trouvé, la sortie d'erreur propose au plus quatre commandes à essayer,\n"
    "chacune vérifiée sur la base : le code écrit comme la base l'écrit (avec ou sans point),\n"
    "un mot corrigé comme la base l'écrit, un pluriel mis au singulier, une abréviation\n"
    "développée (celles du programme, puis les lignes ABREVIATION;FORME DEVELOPPEE des\n"
    "fichiers ABREVIATIONS.CSV de ~/.config/talvane et du dossier de travail).\n"
    "\n"
    "Exemples :\n"
    "  talvane cherche FRACTRUE     rien de trouvé ; propose : talvane cherche FRACTURE\n"
    "  talvane cherche S72.0        dans une base qui écrit S720 ; propose : talvane cherche S720\n"
    "  talvane cherche AVC          propose : talvane cherche ACCIDENT VASCULAIRE CEREBRAL\n"
    "  talvane cherche --categorie COL FEMUR\n"
    "                               # S72;fracture du femur\n"
    "                               S72.0;fracture du col du femur\n"
    "\n"
    "Code de retour : 0 quand des lignes sont trouvées, 1 quand aucune, 2 en cas d'erreur.\n"
    "Quand le lecteur de la sortie s'arrête avant la fin (| head), la recherche s'arrête\n"
    "sans message par le signal SIGPIPE (code 141 dans le shell), les réponses de --stocker\n"
    "enregistrées d'abord. Un terme qui n'est pas écrit en UTF-8 est lu en Windows-1252.\n";

struct LookupOptions {
    std::string base = talvane::kDiagnosticsFile;
    talvane::QueryFields fields;  // Windows-1252, as the window's edits hold them
    bool raw = false;
    bool countOnly = false;
    bool baseLinesOnly = false;
    bool cp1252 = false;
    bool store = false;
    bool previousAnswers = false;  // --reponses: the base is chosen by PreviousAnswers
    bool baseNamed = false;        // --base or --actes
    bool ignoreAccents = false;
    bool categories = false;
    bool help = false;
};

void Complain(const std::string& message) { std::fprintf(stderr, "talvane cherche : %s\n", message.c_str()); }

// A term as the bases' bytes, raised to capitals. A term that is not UTF-8 comes from a terminal
// in Latin-1 or Windows-1252: its bytes are read as Windows-1252, the bases' own encoding.
bool TermBytes(std::string_view argument, std::string& term) {
    if (!talvane::cp1252::IsUtf8(argument)) {
        term = talvane::cp1252::UpperBytes(argument);
        return true;
    }
    return talvane::cp1252::FromUtf8(argument, term, /*upper=*/true);
}

// The options that only switch something on.
bool LookupOptions::*FlagNamed(std::string_view argument) {
    static constexpr std::pair<std::string_view, bool LookupOptions::*> kFlags[] = {
        {"--brut", &LookupOptions::raw},
        {"--compte", &LookupOptions::countOnly},
        {"--lignes", &LookupOptions::baseLinesOnly},
        {"--cp1252", &LookupOptions::cp1252},
        {"--stocker", &LookupOptions::store},
        {"--reponses", &LookupOptions::previousAnswers},
        {"--sans-accents", &LookupOptions::ignoreAccents},
        {"--categorie", &LookupOptions::categories},
    };
    for (const auto& [name, flag] : kFlags)
        if (argument == name) return flag;
    return nullptr;
}

// False (with the reason told) when the arguments make no look-up.
bool Parse(int argc, char* argv[], LookupOptions& options) {
    std::vector<std::string> mainTerms, synonymTerms;
    bool inSynonym = false;
    bool termsOnly = false;  // after "--": what follows are terms, even when they start with '-'
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!termsOnly && argument.starts_with("-") && argument.size() > 1) {
            if (argument == "--") {
                termsOnly = true;
            } else if (argument == "-h" || argument == "--aide" || argument == "--help") {
                options.help = true;
            } else if (argument == "--base") {
                if (++i >= argc || *argv[i] == '\0') return Complain("--base attend un nom de fichier."), false;
                options.base = argv[i];
                options.baseNamed = true;
            } else if (argument == "--actes") {
                options.base = talvane::kProceduresFile;
                options.baseNamed = true;
            } else if (argument == "--synonyme") {
                inSynonym = true;
            } else if (bool LookupOptions::*const flag = FlagNamed(argument)) {
                options.*flag = true;
            } else {
                return Complain("option inconnue « " + Shown(argument) + " ». Voir « talvane cherche --aide »."), false;
            }
            continue;
        }
        std::string term;
        if (!TermBytes(argument, term))
            return Complain("le terme « " + Shown(argument) +
                            " » contient un caractère qu'une base (Windows-1252) ne peut pas contenir."),
                   false;
        (inSynonym ? synonymTerms : mainTerms).push_back(std::move(term));
    }
    if (options.previousAnswers && options.baseNamed)
        return Complain("--reponses choisit lui-même le fichier lu : il ne va ni avec --base ni avec --actes."), false;
    if (options.help) return true;
    if (options.categories && (options.countOnly || options.baseLinesOnly))
        return Complain(std::string("--categorie écrit la catégorie au-dessus des réponses : elle ne va pas avec ") +
                        (options.countOnly ? "--compte" : "--lignes") + ", qui n'écrit pas de réponse."),
               false;
    if (options.baseLinesOnly) return true;
    if (mainTerms.size() > 3 || synonymTerms.size() > 3)
        return Complain("trois termes au plus avant --synonyme, et trois après."), false;
    if (mainTerms.empty() && synonymTerms.empty())
        return Complain("aucun terme à chercher. Voir « talvane cherche --aide »."), false;
    for (std::size_t i = 0; i < mainTerms.size(); ++i) options.fields[i] = mainTerms[i];
    for (std::size_t i = 0; i < synonymTerms.size(); ++i) options.fields[3 + i] = synonymTerms[i];
    return true;
}

// Standard output gathered in LineRuns: the lines of a mapped base straight from it, the bytes
// the look-up makes through a large buffer. Remembers a failed write; once its reader is gone
// (EPIPE), nothing more is written.
class Output {
public:
    Output() { runs_.Start(STDOUT_FILENO); }
    ~Output() { Flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The lines given to WriteLine may be views into content.bytes from now on.
    void Keep(const talvane::KeptContent& content) { runs_.Keep(content); }
    void Write(std::string_view text) { runs_.AddCopy(text); }
    // The line as read, then CR LF.
    void WriteLine(std::string_view line) { runs_.AddLine(line); }
    // The text lowered (A-Z) or not, in UTF-8 or not, made straight in the buffer a buffer's worth
    // at a time: a line of any length takes no more memory.
    void WriteShown(std::string_view text, bool lower, bool utf8) {
        const std::size_t widest = utf8 ? 3 : 1;
        while (!text.empty()) {
            const std::span<char> room = runs_.Room(text.size() * widest);
            if (room.empty()) return;
            const std::string_view piece = text.substr(0, room.size() / widest);
            char* const end = lower  ? talvane::LowerAsciiTo(piece, room.data(), utf8)
                              : utf8 ? talvane::cp1252::ToUtf8(piece, room.data())
                                     : std::copy(piece.begin(), piece.end(), room.data());
            runs_.Used(static_cast<std::size_t>(end - room.data()));
            text.remove_prefix(piece.size());
        }
    }
    // "CODE;label" and LF as `printed` prints it: in one pass into the buffer when the line fits
    // there.
    void WriteCodeAndLabel(const talvane::PrintedLines& printed, const talvane::Match& match, bool utf8) {
        const std::size_t most = printed.MostBytes(match);
        if (most > talvane::LineRuns::kDefaultSize) {
            WriteShown(match.code, /*lower=*/false, utf8);
            Write(";");
            WriteShown(match.label, /*lower=*/true, utf8);
            Write("\n");
            return;
        }
        const std::span<char> room = runs_.Room(most);
        if (room.empty()) return;
        runs_.Used(static_cast<std::size_t>(printed.Write(match, room.data()) - room.data()));
    }
    // Answers printed by the search's workers, valid during the call only.
    void WritePrinted(std::string_view printed) { runs_.AddPassing(printed); }
    bool ReaderGone() const { return runs_.ErrorNumber() == EPIPE; }
    bool Flush() { return runs_.Flush(); }
    int Error() const { return runs_.ErrorNumber(); }

private:
    talvane::LineRuns runs_;
};

// The categories of --categorie: the base's vocabulary, read whole when the first answer comes
// (a look-up that finds nothing needs none, and a base that cannot be opened is told by the
// search as without the option).
class AnswerCategories {
public:
    explicit AnswerCategories(const std::string& base) : base_(base) {}

    // The category to write above the answer of `code`, or nullptr; false when the base's
    // vocabulary cannot be read (Failure says why).
    bool Before(std::string_view code, const talvane::CodeLabel*& category) {
        if (!headings_) {
            if (!failure_.empty()) return false;
            vocabulary_ = talvane::BaseVocabulary::FromFile(base_, failure_);
            if (!vocabulary_) return false;
            headings_.emplace(*vocabulary_);
        }
        category = headings_->Before(code);
        return true;
    }
    const std::string& Failure() const { return failure_; }

private:
    const std::string& base_;
    std::optional<talvane::BaseVocabulary> vocabulary_;
    std::optional<talvane::CategoryHeadings> headings_;
    std::string failure_;
};

class PrintingConsumer : public talvane::ScanConsumer {
public:
    // storing: the search goes on for the answers it stores once the output's reader is gone.
    // categories: with --categorie, else nullptr.
    PrintingConsumer(const LookupOptions& options, Output& out, bool storing, AnswerCategories* categories)
        : options_(options),
          out_(out),
          storing_(storing),
          categories_(categories),
          printed_(options.raw, !options.cp1252) {}

    // Whether the search stopped because the categories could not be read.
    bool CategoriesFailed() const { return categoriesFailed_; }

    void ContentKept(const talvane::KeptContent& content) override { out_.Keep(content); }
    bool Matched(const talvane::Match& match) override { return Print(match); }
    // The workers print the answers, but not with --categorie: a category line goes between two
    // answers as they come, here.
    const talvane::MatchWriter* Writer() const override {
        return options_.countOnly || categories_ != nullptr ? nullptr : &printed_;
    }
    bool NumbersLines() const override { return false; }
    // A piece's lines printed in one loop, those the workers printed at once: the look-up shows
    // no line count, so LinesRead is not told.
    bool MatchedLines(const talvane::FoundLines& found, talvane::ScanOutcome& outcome) override {
        std::size_t i = 0;
        if (found.writtenLines > 0 && !out_.ReaderGone()) {
            out_.WritePrinted(found.written);
            outcome.matches += static_cast<std::int64_t>(found.writtenLines);
            i = found.writtenLines;
        }
        for (; i < found.lines.size(); ++i) {
            ++outcome.matches;
            if (!Print(found.Read(i))) {
                outcome.linesRead = found.linesBefore + found.lines[i].lineInStretch;
                return false;
            }
        }
        outcome.linesRead = found.linesBefore + found.lines.back().lineInStretch;
        return true;
    }

private:
    bool Print(const talvane::Match& match) {
        if (out_.ReaderGone()) return storing_;
        if (options_.countOnly) return true;
        const bool utf8 = !options_.cp1252;
        if (categories_) {
            const talvane::CodeLabel* category = nullptr;
            if (!categories_->Before(match.code, category)) {
                categoriesFailed_ = true;
                return false;
            }
            if (category) PrintCategory(*category, utf8);
        }
        if (options_.raw) {
            // Raw lines end as in the bases and in OUT.CSV: the output is itself a base. ASCII is
            // the same in both encodings: only the other lines need converting.
            if (!utf8 || IsAscii(match.line)) {
                out_.WriteLine(match.line);
            } else {
                out_.WriteShown(match.line, /*lower=*/false, utf8);
                out_.Write(talvane::lines::kWrittenLineEnd);
            }
            return true;
        }
        out_.WriteCodeAndLabel(printed_, match, utf8);
        return true;
    }

    // "# " then the category in the answers' own form, so that a script can skip the line.
    void PrintCategory(const talvane::CodeLabel& category, bool utf8) {
        out_.Write("# ");
        if (!options_.raw) {
            talvane::Match heading;
            heading.code = category.code;
            heading.label = category.label;
            return out_.WriteCodeAndLabel(printed_, heading, utf8);
        }
        out_.WriteShown(category.code, /*lower=*/false, utf8);
        out_.Write(";");
        out_.WriteShown(category.label, /*lower=*/false, utf8);
        out_.Write(talvane::lines::kWrittenLineEnd);
    }

    static bool IsAscii(std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    }

    const LookupOptions& options_;
    Output& out_;
    bool storing_;
    AnswerCategories* categories_;
    bool categoriesFailed_ = false;
    talvane::PrintedLines printed_;
};

int FileError(const std::string& what, const std::string& file, const std::string& reason) {
    Complain(what + " « " + Shown(file) + " » (" + FolderOf(file) + ") : " + reason + ".");
    return kError;
}

int OutputError(const Output& out) {
    Complain("impossible d'écrire sur la sortie standard : " + talvane::FrenchReason(out.Error()) + ".");
    return kError;
}

// A reader of the output that stops early (`| head`) ends the look-up as it ends grep and the
// other tools it sits among: by SIGPIPE, without a word, unless SIGPIPE was ignored when the
// look-up started; then it is a write error like any other. SIGPIPE itself is ignored meanwhile,
// so that the answers being stored are stored whole first.
class ClosedOutputRule {
public:
    ClosedOutputRule() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction previous {};
        ::sigaction(SIGPIPE, &ignore, &previous);
        wasIgnored_ = (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN;
    }
    // Called last, the answers stored: ends the process when the reader is gone.
    void EndIfReaderGone(Output& out) const {
        if (wasIgnored_ || !out.ReaderGone()) return;
        std::signal(SIGPIPE, SIG_DFL);
        ::raise(SIGPIPE);
    }

private:
    bool wasIgnored_ = false;
};

// As the window does after a search that found nothing: terms with accented letters cannot
// match the bases, which are written without accents.
void SuggestWithoutAccents(const talvane::QueryFields& fields) {
    std::string plain;
    for (const std::string& field : fields) {
        if (!talvane::cp1252::HasAccentedLetter(field)) continue;
        if (!plain.empty()) plain += ", ";
        plain += Shown(talvane::cp1252::ToUtf8(talvane::cp1252::WithoutAccents(field)));
    }
    if (!plain.empty()) Complain("les bases sont écrites sans accents : essayez " + plain + " (ou --sans-accents).");
}

}  // namespace

int RunLookup(int argc, char* argv[], const std::vector<std::string>& launcherWords) {
    LookupOptions options;
    if (!Parse(argc, argv, options)) return kError;
    if (options.help) return talvane::WriteWholeOutput(kUsage);

    if (options.previousAnswers) {
        // The window's rule for « Les Réponses déja affichées »: only this user's own answers.
        const talvane::PreviousAnswers previous = talvane::ChoosePreviousAnswers(talvane::PlaceOfCurrentFolder());
        if (previous.refused) return Complain(previous.refusal + "."), kError;
        if (!previous.notice.empty()) Complain(previous.notice + ".");
        options.base = previous.file;
    }

    const ClosedOutputRule closedOutput;
    Output out;
    if (options.baseLinesOnly) {
        const talvane::LineCount count = talvane::CountBaseLines(options.base);
        if (count.status == talvane::LineCount::Status::CannotOpen)
            return FileError("impossible d'ouvrir", options.base, count.reason);
        if (!count.Ok()) return FileError("erreur de lecture de", options.base, count.reason);
        out.Write(std::to_string(count.lines) + "\n");
        if (out.Flush()) return kFound;
        closedOutput.EndIfReaderGone(out);
        return OutputError(out);
    }

    talvane::SearchRequest request;
    request.sourceFile = options.base;
    request.fields = options.fields;
    request.folding = options.ignoreAccents ? talvane::Folding::Accents : talvane::Folding::None;
    request.storeAnswers = options.store;
    request.lastOfProcess = true;
    const bool storing = talvane::StoresAnswers(request);
    if (options.store && !storing)
        Complain("la base « " + Shown(options.base) +
                 " » porte le nom des réponses : elles ne sont pas enregistrées, une recherche dans les "
                 "réponses ne les réécrit jamais.");
    AnswerCategories categories(options.base);
    PrintingConsumer consumer(options, out, storing, options.categories ? &categories : nullptr);
    const talvane::SearchOutcome outcome = talvane::Search(request, consumer);
    if (const talvane::SearchFailure& failure = outcome.failure) {
        const bool answers = failure.file == talvane::SearchFailure::File::Answers;
        return FileError(answers             ? "impossible d'écrire les réponses dans"
                         : failure.atOpening ? "impossible d'ouvrir"
                                             : "erreur de lecture de",
                         failure.fileName, failure.reason);
    }
    if (!outcome.keptElsewhere.empty()) Complain(outcome.keptElsewhere + ".");
    if (consumer.CategoriesFailed()) {
        // Read when the first answer came: nothing was printed.
        Complain("les catégories des réponses ne peuvent pas être écrites : " + categories.Failure() + ".");
        return kError;
    }
    if (options.countOnly) out.Write(std::to_string(outcome.matches) + "\n");
    if (!out.Flush()) {
        closedOutput.EndIfReaderGone(out);
        // The output's own bytes are always readable: a write that met unreadable ones met lines
        // of the base lost since they were found, the file cut shorter meanwhile.
        if (out.Error() == EFAULT)
            return FileError("erreur de lecture de", options.base, talvane::kShrunkWhileReadReason);
        return OutputError(out);
    }
    if (outcome.matches > 0) return kFound;
    if (!options.ignoreAccents) SuggestWithoutAccents(options.fields);
    const NothingFoundAdvice advice = AdviseAfterNothingFound(
        {launcherWords, options.base, options.ignoreAccents, options.previousAnswers}, options.fields);
    for (const std::string& unreadable : advice.unreadableFiles) Complain(unreadable + ".");
    for (const std::string& line : advice.tries) Complain(line);
    return kNothingFound;
}

}  // namespace talvane
