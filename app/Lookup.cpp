#include "Lookup.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "AnswerFile.h"
#include "BaseSelection.h"
#include "CodingBaseReader.h"
#include "Cp1252.h"
#include "FileIo.h"
#include "LineParts.h"
#include "MatchRule.h"
#include "Scan.h"
#include "SearchState.h"

namespace {

constexpr int kFound = 0;
constexpr int kNothingFound = 1;
constexpr int kError = 2;

constexpr const char* kUsage =
    "Utilisation : talvane cherche [options] TERME [TERME2 [TERME3]] [--synonyme T4 [T5 [T6]]]\n"
    "\n"
    "Cherche dans une base les lignes qui contiennent TERME, TERME2 et TERME3, ou bien T4, T5\n"
    "et T6, avec la règle de la fenêtre (les lettres sont mises en majuscules), et écrit une\n"
    "ligne CODE;LIBELLÉ par réponse, le libellé en minuscules comme dans la grille.\n"
    "\n"
    "Options :\n"
    "  --base FICHIER   la base à lire (par défaut CIM97.CSV, les diagnostics)\n"
    "  --actes          lit CDAM97.CSV, les actes\n"
    "  --synonyme T4 [T5 [T6]]\n"
    "                   le synonyme et ses deux termes facultatifs\n"
    "  --brut           écrit les lignes telles qu'elles sont dans la base\n"
    "  --compte         n'écrit que le nombre de lignes trouvées\n"
    "  --lignes         n'écrit que le nombre de lignes de la base, comptées comme la fenêtre\n"
    "                   les compte, sans chercher\n"
    "  --cp1252         écrit en Windows-1252, comme les bases, au lieu d'UTF-8\n"
    "  --stocker        garde aussi les réponses dans OUT.CSV, comme la fenêtre (sinon OUT.CSV\n"
    "                   n'est jamais touché)\n"
    "  -h, --aide, --help\n"
    "                   affiche cette aide\n"
    "\n"
    "Code de retour : 0 quand des lignes sont trouvées, 1 quand aucune, 2 en cas d'erreur.\n";

struct LookupOptions {
    std::string base = talvane::kDiagnosticsFile;
    talvane::QueryFields fields;  // Windows-1252, as the window's edits hold them
    bool raw = false;
    bool countOnly = false;
    bool baseLinesOnly = false;
    bool cp1252 = false;
    bool store = false;
    bool help = false;
};

void Complain(const std::string& message) { std::fprintf(stderr, "talvane cherche : %s\n", message.c_str()); }

std::string FolderOf(const std::string& file) {
    std::error_code ignored;
    return std::filesystem::absolute(file, ignored).parent_path().string();
}

// False (with the reason told) when the arguments make no look-up.
bool Parse(int argc, char* argv[], LookupOptions& options) {
    std::vector<std::string> mainTerms, synonymTerms;
    bool inSynonym = false;
    bool termsOnly = false;  // after "--": what follows are terms, even when they start with '-'
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!termsOnly && argument.starts_with("-") && argument.size() > 1) {
            if (argument == "--") {
                termsOnly = true;
            } else if (argument == "-h" || argument == "--aide" || argument == "--help") {
                options.help = true;
            } else if (argument == "--base") {
                if (++i >= argc) return Complain("--base attend un nom de fichier."), false;
                options.base = argv[i];
            } else if (argument == "--actes") {
                options.base = talvane::kProceduresFile;
            } else if (argument == "--synonyme") {
                inSynonym = true;
            } else if (argument == "--brut") {
                options.raw = true;
            } else if (argument == "--compte") {
                options.countOnly = true;
            } else if (argument == "--lignes") {
                options.baseLinesOnly = true;
            } else if (argument == "--cp1252") {
                options.cp1252 = true;
            } else if (argument == "--stocker") {
                options.store = true;
            } else {
                return Complain("option inconnue « " + std::string(argument) + " ». Voir « talvane cherche --aide »."),
                       false;
            }
            continue;
        }
        std::string term;
        if (!talvane::cp1252::FromUtf8(argument, term, /*upper=*/true))
            return Complain("le terme « " + std::string(argument) +
                            " » contient un caractère qu'une base (Windows-1252) ne peut pas contenir."),
                   false;
        (inSynonym ? synonymTerms : mainTerms).push_back(std::move(term));
    }
    if (options.help || options.baseLinesOnly) return true;
    if (mainTerms.size() > 3 || synonymTerms.size() > 3)
        return Complain("trois termes au plus avant --synonyme, et trois après."), false;
    if (mainTerms.empty() && synonymTerms.empty())
        return Complain("aucun terme à chercher. Voir « talvane cherche --aide »."), false;
    for (std::size_t i = 0; i < mainTerms.size(); ++i) options.fields[i] = mainTerms[i];
    for (std::size_t i = 0; i < synonymTerms.size(); ++i) options.fields[3 + i] = synonymTerms[i];
    return true;
}

// Standard output through a large buffer; remembers a failed write.
class Output {
public:
    ~Output() { Flush(); }
    void Write(std::string_view text) {
        if (buffer_.size() + text.size() > kSize) Flush();
        buffer_.append(text);
    }
    bool Flush() {
        if (!failed_ && !talvane::WriteAll(STDOUT_FILENO, buffer_)) {
            failed_ = true;
            error_ = errno;
        }
        buffer_.clear();
        return !failed_;
    }
    int Error() const { return error_; }

private:
    static constexpr std::size_t kSize = std::size_t{1} << 20;
    std::string buffer_;
    bool failed_ = false;
    int error_ = 0;
};

class PrintingConsumer : public talvane::ScanConsumer {
public:
    PrintingConsumer(const LookupOptions& options, Output& out, talvane::AnswerFile* answers)
        : options_(options), out_(out), answers_(answers) {}

    bool Matched(const talvane::Match& match) override {
        if (answers_ != nullptr && !answers_->Append(match.line)) return false;
        if (options_.countOnly) return true;
        std::string_view text = match.line;
        if (!options_.raw) {
            label_.assign(match.label);
            talvane::LowerAsciiInPlace(label_);
            text_.assign(match.code).append(";").append(label_);
            text = text_;
        }
        // ASCII is the same in both encodings: only the other lines need converting.
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
        out_.Write(options_.cp1252 || ascii ? text : talvane::cp1252::ToUtf8(text));
        out_.Write("\n");
        return true;
    }

private:
    const LookupOptions& options_;
    Output& out_;
    talvane::AnswerFile* answers_;
    std::string label_, text_;
};

int FileError(const std::string& what, const std::string& file, const std::string& reason) {
    Complain(what + " « " + file + " » (dossier " + FolderOf(file) + ") : " + reason + ".");
    return kError;
}

}  // namespace

int RunLookup(int argc, char* argv[]) {
    LookupOptions options;
    if (!Parse(argc, argv, options)) return kError;
    if (options.help) {
        std::fputs(kUsage, stdout);
        return kFound;
    }

    Output out;
    if (options.baseLinesOnly) {
        const talvane::LineCount count = talvane::CountBaseLines(options.base);
        if (count.status == talvane::LineCount::Status::CannotOpen)
            return FileError("impossible d'ouvrir", options.base, count.reason);
        if (!count.ok()) return FileError("erreur de lecture de", options.base, count.reason);
        out.Write(std::to_string(count.lines) + "\n");
        return out.Flush() ? kFound : FileError("impossible d'écrire", "la sortie", talvane::FrenchReason(out.Error()));
    }

    talvane::CodingBaseReader source;
    if (!source.Open(options.base)) return FileError("impossible d'ouvrir", options.base, source.Error());
    // As in the window, a search over the previous answers never rewrites them.
    const bool storing =
        options.store && std::filesystem::path(options.base).filename() != talvane::kPreviousAnswersFile;
    talvane::AnswerFile answers;
    if (storing && !answers.Begin(talvane::kPreviousAnswersFile))
        return FileError("impossible d'écrire les réponses dans", talvane::kPreviousAnswersFile, answers.Error());

    const talvane::MatchRule rule(talvane::SearchTerms::FromFields(options.fields));
    PrintingConsumer consumer(options, out, storing ? &answers : nullptr);
    const talvane::ScanOutcome outcome = talvane::Scan(source, rule, consumer);
    if (!outcome.readError.empty()) return FileError("erreur de lecture de", options.base, outcome.readError);
    if (storing && !answers.Commit())
        return FileError("impossible d'écrire les réponses dans", talvane::kPreviousAnswersFile, answers.Error());
    if (options.countOnly) out.Write(std::to_string(outcome.matches) + "\n");
    if (!out.Flush()) return FileError("impossible d'écrire", "la sortie", talvane::FrenchReason(out.Error()));
    return outcome.matches > 0 ? kFound : kNothingFound;
}
