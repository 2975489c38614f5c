/*
 * Builds the text as a list of lines from the request's target name and the outcome's counters,
 * then joins them with line breaks. Totals are written even at zero, while the reasons for skipped
 * rows appear only when their counter is above zero.
 */
#include "ImportSummary.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

namespace talvane {

namespace {

// Counts as the French read them: 12 345.
QString Count(std::int64_t count) { return QLocale(QLocale::French).toString(static_cast<qlonglong>(count)); }

QString Name(const std::string& name) { return QFile::decodeName(name.c_str()); }

}  // namespace

QString ImportSummary(const ImportRequest& request, const ImportOutcome& outcome) {
    QStringList lines;
    lines << QStringLiteral("Lignes lues : %1").arg(Count(outcome.recordsRead));
    // Both values go in through one arg() call, so a "%2" inside the file name is not taken for a
    // placeholder.
    lines
        << QStringLiteral("Lignes écrites dans « %1 » : %2").arg(Name(request.targetName), Count(outcome.linesWritten));
    // With 3 rows lacking a code and 2 with an unfit one, the total is 5 and both detail lines
    // follow.
    const std::int64_t skipped = outcome.withoutCode + outcome.unfitCode;
    lines << QStringLiteral("Lignes laissées de côté : %1").arg(Count(skipped));
    if (outcome.withoutCode > 0) lines << QStringLiteral("  sans code : %1").arg(Count(outcome.withoutCode));
    if (outcome.unfitCode > 0)
        lines
            << QStringLiteral("  code contenant « ; », une fin de ligne ou Ctrl-Z : %1").arg(Count(outcome.unfitCode));
    QString duplicates = QStringLiteral("Codes en double : %1").arg(Count(outcome.duplicates));
    if (outcome.duplicates > 0) {
        QStringList codes;
        for (const std::string& code : outcome.firstDuplicates) codes << QString::fromStdString(code);
        // 12 duplicates with 10 codes kept end the list in "…"; the count is above zero here, so
        // the cast keeps its value.
        if (static_cast<std::size_t>(outcome.duplicates) > outcome.firstDuplicates.size()) codes << QStringLiteral("…");
        duplicates += QStringLiteral(" (%1), chaque ligne écrite telle quelle").arg(codes.join(QStringLiteral(", ")));
    }
    lines << duplicates;
    lines << QStringLiteral("Caractères remplacés par une lettre proche ou une espace : %1")
                 .arg(Count(outcome.changes.replaced));
    lines << QStringLiteral("Caractères supprimés : %1").arg(Count(outcome.changes.dropped));
    // An empty copy name means there was no base to replace.
    lines << (outcome.keptCopy.empty()
                  ? QStringLiteral("« %1 » n'existait pas : elle a été créée.").arg(Name(request.targetName))
                  : QStringLiteral("La base remplacée est gardée à côté sous le nom « %1 ».")
                        .arg(Name(outcome.keptCopy)));
    return lines.join(QLatin1Char('\n'));
}

}  // namespace talvane
