#include "ImportSummary.h"

#include <cstdint>
#include <string_view>

namespace talvane {

namespace {

// "1 ligne", "2 lignes", "0 ligne" as French counts them.
std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n > 1 ? many : one);
}

}  // namespace

std::string ImportSummary(const ImportRequest& request, const ImportOutcome& outcome) {
    std::string text = "« " + request.targetName +
                       " » : " + Count(outcome.linesWritten, "ligne écrite", "lignes écrites") + " sur " +
                       Count(outcome.recordsRead, "enregistrement lu", "enregistrements lus") +
                       (request.layout.header ? " (ligne d'en-tête non comptée).\n" : ".\n");
    if (outcome.recordsReadAsWindows1252 > 0)
        text += Count(outcome.recordsReadAsWindows1252,
                      "enregistrement lu en Windows-1252 : il n'est pas en UTF-8 comme le reste de la liste",
                      "enregistrements lus en Windows-1252 : ils ne sont pas en UTF-8 comme le reste de la liste") +
                ".\n";
    if (outcome.withoutCode > 0)
        text +=
            Count(outcome.withoutCode, "enregistrement sans code ignoré", "enregistrements sans code ignorés") + ".\n";
    if (outcome.unfitCode > 0)
        text += Count(outcome.unfitCode, "enregistrement ignoré", "enregistrements ignorés") +
                " : un code ne peut contenir ni « ; », ni retour à la ligne, ni Ctrl-Z.\n";
    if (outcome.duplicates > 0) {
        text += Count(outcome.duplicates, "ligne reprend", "lignes reprennent") + " un code déjà écrit : ";
        for (std::size_t i = 0; i < outcome.firstDuplicates.size(); ++i)
            text += (i > 0 ? ", " : "") + outcome.firstDuplicates[i];
        text += outcome.duplicates > static_cast<std::int64_t>(outcome.firstDuplicates.size()) ? "…\n" : ".\n";
    }
    if (outcome.changes.replaced > 0)
        text += Count(outcome.changes.replaced, "caractère remplacé", "caractères remplacés") +
                " (par la lettre la plus proche, ou par une espace pour un retour à la ligne ou une tabulation).\n";
    if (outcome.changes.dropped > 0)
        text += Count(outcome.changes.dropped, "caractère supprimé", "caractères supprimés") +
                " (sans équivalent en Windows-1252, ou caractère de contrôle).\n";
    if (!outcome.keptCopy.empty()) text += "L'ancienne base est gardée sous « " + outcome.keptCopy + " ».\n";
    if (request.form == LabelForm::AsWritten)
        text +=
            "Les libellés gardent leurs accents et leurs minuscules : pour les trouver, cochez « Ignorer les "
            "accents » (menu Options).\n";
    return text;
}

}  // namespace talvane
