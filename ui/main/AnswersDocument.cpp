/*
 * Turns a finished search into PDF content without touching a window or a file: query and rows go
 * in, title, heading, one section of entries and footer come out.
 */
#include "AnswersDocument.h"

#include "ClockFormats.h"
#include "Cp1252Text.h"
#include "RecentQueryLabel.h"

namespace talvane {

PdfDocumentContent AnswersDocument(const RecentQuery& query, std::string_view sourceFile, const ReportRows& rows,
                                   const QLocale& userLocale, QDate date) {
    const QString terms = QueryTerms(query);
    const QString base = QueryBaseName(query.base);

    PdfDocumentContent document;
    // The two-argument arg fills both places in one pass, so a "%1" typed in a term stays as it
    // is.
    document.title = terms.isEmpty() ? QStringLiteral("Talvane — %1").arg(base)
                                     : QStringLiteral("Talvane — %1 — %2").arg(base, terms);
    document.heading << QStringLiteral("Base : %1 (%2)").arg(base, FromCp1252(sourceFile));
    if (!terms.isEmpty()) document.heading << QStringLiteral("Recherche : %1").arg(terms);
    document.heading << AnswerCount(query.count);

    DocumentSection answers;
    // A negative count becomes 0 before the cast, since -1 as size_t would ask for an enormous
    // reserve; the loop then adds nothing.
    answers.entries.reserve(static_cast<std::size_t>(std::max<std::int32_t>(query.count, 0)));
    // Reads rows 0 to count - 1, so the rows given must hold at least query.count answers.
    for (std::int32_t row = 0; row < query.count; ++row)
        answers.entries.push_back({FromCp1252(rows.Code(row)), FromCp1252(rows.Label(row)), {}});
    document.sections.push_back(std::move(answers));

    const QString day = ClockDate(userLocale, date);
    document.footer = terms.isEmpty() ? day : QStringLiteral("%1 — %2").arg(day, terms);
    return document;
}

}  // namespace talvane
