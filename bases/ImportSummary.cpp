/*
 * Turns the counts of an ImportOutcome into French text: a summary after a replacement, a reason
 * after a refusal, a question before a base shrinks, and a closing sentence on what changed.
 * ImportBase sets the refusal and the counts before it asks for the reason, because the wording
 * depends on both. The smaller-base refusal and the question share one helper, so they give the
 * same facts. Only ReplacedBaseChanges goes to the files; the rest works from its arguments alone.
 */
#include "ImportSummary.h"

#include <cstdint>
#include <string_view>

#include "FrenchCount.h"

namespace talvane {

namespace {

// "A00, K10005…": the first repeated codes, and an ellipsis when there are more.
std::string RepeatedCodesShown(const ImportOutcome& outcome) {
    std::string text;
    for (std::size_t i = 0; i < outcome.firstDuplicates.size(); ++i)
        text += (i > 0 ? ", " : "") + outcome.firstDuplicates[i];
    // `firstDuplicates` stops at kDuplicatesShown codes: seven lines repeating seven different
    // codes show five, then the ellipsis. The cast keeps the comparison signed.
    if (outcome.duplicates > static_cast<std::int64_t>(outcome.firstDuplicates.size())) text += "…";
    return text;
}

// "n'aurait que 18 lignes ; celle qu'elle remplace en a 42 880".
std::string SmallerBaseFacts(std::int64_t lines, std::int64_t replacedLines) {
    // A fragment without subject or final stop: each caller puts the new base in front and adds
    // its own punctuation. One line is worded apart because "que" elides before "une".
    return "n'aurait " + (lines == 1 ? std::string("qu'une ligne") : "que " + FrenchCount(lines, "ligne", "lignes")) +
           " ; celle qu'elle remplace en a " + FrenchNumber(replacedLines);
}

// Shared by the summary and the NoCode refusal. The import puts ';' after the code and ends each
// line with CR LF, so a code holding one of these would break its line.
constexpr const char* kUnfitCode = "un code ne peut contenir ni « ; », ni retour à la ligne, ni Ctrl-Z";
constexpr const char* kChooseTheCodeColumn = "choisissez la colonne du code";

}  // namespace

// Expects the outcome of an import that went through: neither `refusal` nor `failure` is looked at
// here. The sentences on skipped records make up the difference between records read and lines
// written: 100 read and 90 written leave, say, 6 identical, 3 without code and 1 unfit.
std::string ImportSummary(const ImportRequest& request, const ImportOutcome& outcome) {
    std::string text = "« " + request.targetName +
                       " » : " + FrenchCount(outcome.linesWritten, "ligne écrite", "lignes écrites") + " sur " +
                       FrenchCount(outcome.recordsRead, "enregistrement lu", "enregistrements lus");
    std::string where;  // the sheet read, and the header left out
    if (!outcome.sheetName.empty()) where = "feuille « " + outcome.sheetName + " »";
    // The conditional gives a plain `const char*`, so the text after it must be a std::string for
    // `+` to join them.
    if (request.layout.header) where += (where.empty() ? "" : ", ") + std::string("ligne d'en-tête non comptée");
    text += where.empty() ? ".\n" : " (" + where + ").\n";
    if (outcome.recordsReadAsWindows1252 > 0)
        text +=
            FrenchCount(outcome.recordsReadAsWindows1252,
                        "enregistrement lu en Windows-1252 : il n'est pas en UTF-8 comme le reste de la liste",
                        "enregistrements lus en Windows-1252 : ils ne sont pas en UTF-8 comme le reste de la liste") +
            ".\n";
    if (outcome.withoutCode > 0)
        text +=
            FrenchCount(outcome.withoutCode, "enregistrement sans code ignoré", "enregistrements sans code ignorés") +
            ".\n";
    if (outcome.unfitCode > 0)
        text += FrenchCount(outcome.unfitCode, "enregistrement ignoré", "enregistrements ignorés") + " : " +
                kUnfitCode + ".\n";
    if (outcome.identicalLines > 0)
        text += FrenchCount(outcome.identicalLines, "ligne identique à une ligne déjà écrite ignorée",
                            "lignes identiques à une ligne déjà écrite ignorées") +
                ".\n";
    // These lines were written, so they are part of the first count and not of the skipped
    // records.
    if (outcome.duplicates > 0) {
        const std::string shown = RepeatedCodesShown(outcome);
        // An ellipsis already closes the sentence, so no full stop follows it.
        text += FrenchCount(outcome.duplicates, "ligne reprend", "lignes reprennent") +
                " un code déjà écrit : " + shown + (shown.ends_with("…") ? "\n" : ".\n");
    }
    if (outcome.changes.replaced > 0)
        text += FrenchCount(outcome.changes.replaced, "caractère remplacé", "caractères remplacés") +
                " (par la lettre la plus proche, par le signe qui se tape au clavier comme ' pour ’ ou 2 pour ², ou "
                "par une espace simple pour un retour à la ligne, une tabulation ou une autre espace).\n";
    if (outcome.changes.dropped > 0)
        text += FrenchCount(outcome.changes.dropped, "caractère supprimé", "caractères supprimés") +
                " (sans équivalent en Windows-1252, ou caractère de contrôle).\n";
    if (!outcome.keptCopy.empty()) text += "L'ancienne base est gardée sous « " + outcome.keptCopy + " ».\n";
    if (request.form == LabelForm::AsWritten)
        text +=
            "Les libellés gardent leurs accents et leurs minuscules : pour les trouver, cochez « Ignorer les "
            "accents » (menu Options).\n";
    return text;
}

std::string ImportRefusalReason(const ImportRequest& request, const ImportOutcome& outcome) {
    // `codeColumn` counts from 0 and the user from 1: 2 is told as "la colonne 3".
    const std::string column = "la colonne " + FrenchNumber(static_cast<std::int64_t>(request.codeColumn) + 1);
    switch (outcome.refusal) {
        case ImportRefusal::None:
            break;
        case ImportRefusal::NoRecord:
            return request.layout.header ? "la liste n'a aucun enregistrement sous sa ligne d'en-tête"
                                         : "la liste n'a aucun enregistrement";
        // No line was written, so none can be identical to an earlier one: the records read are
        // exactly those without a code plus those with an unfit one.
        case ImportRefusal::NoCode: {
            std::string text = outcome.recordsRead == 1 ? "le seul enregistrement lu n'a pas de code dans " + column
                                                        : "aucun des " + FrenchNumber(outcome.recordsRead) +
                                                              " enregistrements lus n'a de code dans " + column;
            // With 10 records, 7 without a code and 3 unfit, the parenthesis tells both counts.
            // Without unfit codes it is left out, as the sentence before it says enough.
            if (outcome.unfitCode > 0) {
                text += " (";
                if (outcome.withoutCode > 0) text += FrenchNumber(outcome.withoutCode) + " sans code, ";
                text += FrenchCount(outcome.unfitCode, "code refusé", "codes refusés") + " : " + kUnfitCode + ")";
            }
            return text + " : " + kChooseTheCodeColumn;
        }
        case ImportRefusal::RepeatedCodes:
            // A written line either brings a new code or counts as a duplicate, so the difference
            // is the number of distinct codes: 100 lines with 60 duplicates hold 40. The plural
            // verb is fixed because more than half repeated means at least two such lines: 2 of 3
            // is the smallest case.
            return FrenchCount(outcome.duplicates, "ligne", "lignes") + " sur " + FrenchNumber(outcome.linesWritten) +
                   " reprennent un code déjà écrit (" +
                   FrenchCount(outcome.linesWritten - outcome.duplicates, "code différent", "codes différents") +
                   " seulement : " + RepeatedCodesShown(outcome) + ") ; " + column +
                   " n'est sans doute pas celle du code : " + kChooseTheCodeColumn;
        case ImportRefusal::SmallerBase:
            return "la nouvelle base " + SmallerBaseFacts(outcome.linesWritten, outcome.replacedLines);
    }
    // Reached for None, which has no reason to give.
    return {};
}

std::string SmallerBaseQuestion(std::string_view targetName, std::int64_t lines, std::int64_t replacedLines) {
    return "La nouvelle base « " + std::string(targetName) + " » " + SmallerBaseFacts(lines, replacedLines) +
           ". Remplacer quand même ?";
}

std::string ChangesSentence(const BaseChangeCounts& counts) {
    // Once there is a change, the three counts are all told, zeros included; "supprimés" leans on
    // the noun "codes" of the first.
    if (!counts.Any()) return "Aucun code ni aucun libellé n'a changé par rapport à l'ancienne base.\n";
    return FrenchCount(counts.added, "code nouveau", "codes nouveaux") + ", " +
           FrenchCount(counts.removed, "supprimé", "supprimés") + ", " +
           FrenchCount(counts.relabelled, "libellé modifié", "libellés modifiés") + " par rapport à l'ancienne base.\n";
}

// To be called after the import has committed: only then does the target name hold the new base
// and `keptCopy` the old one. The old base goes first in the comparison, so that added and removed
// are seen from it.
std::string ReplacedBaseChanges(const ImportRequest& request, const ImportOutcome& outcome) {
    if (outcome.keptCopy.empty()) return {};
    const BaseComparison compared = CompareBases(outcome.keptCopy, request.targetName);
    if (compared.Failed())
        return "L'ancienne base n'a pas pu être comparée à la nouvelle (« " + compared.failedFile +
               " ») : " + compared.reason + ".\n";
    return ChangesSentence(compared.counts);
}

}  // namespace talvane
