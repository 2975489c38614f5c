/*
 * Builds a single line of plain text from a finished search's query, base, file and count, keeping
 * no state.
 */
#include "ResultHeading.h"

#include <QFileInfo>

#include "Cp1252Text.h"
#include "ReadableQuery.h"
#include "RecentQueryLabel.h"

namespace talvane {

QString ResultHeadingText(const QueryFields& fields, QueryBase base, const QString& fileRead, std::int32_t count) {
    QString terms = FromCp1252(ReadableQuery(fields));
    if (terms.isEmpty()) terms = QStringLiteral("Aucun terme");
    QString answers = AnswerCount(count);
    answers[0] = answers[0].toUpper();
    // One call fills all four places, so "%1" typed in a query stays literal text.
    return QStringLiteral("%1 — %2 (%3) — %4").arg(terms, QueryBaseName(base), QFileInfo(fileRead).fileName(), answers);
}

}  // namespace talvane
