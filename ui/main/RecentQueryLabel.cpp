/*
 * Builds the one-line text of a recent search from its terms, its base and its answer count, with
 * the wording kept in French. RecentQueryLabel joins the three parts.
 */
#include "RecentQueryLabel.h"

#include <QLocale>

#include "Cp1252Text.h"
#include "ReadableQuery.h"

namespace talvane {

QString QueryBaseName(QueryBase base) {
    switch (base) {
        case QueryBase::Diagnostics:
            return QStringLiteral("Diagnostics");
        case QueryBase::Procedures:
            return QStringLiteral("Actes");
        case QueryBase::PreviousAnswers:
            return QStringLiteral("Les Réponses déja affichées");
    }
    return {};
}

QString QueryTerms(const RecentQuery& query) {
    QueryFields fields;
    // The terms go through Windows-1252 for ReadableQuery and back; a character without a place
    // there shows as a question mark.
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i] = ToCp1252(query.fields[i], '?');
    QString text = FromCp1252(ReadableQuery(fields));
    // The ellipsis counts in the limit: 75 characters become the first 59 plus the ellipsis, 60 in
    // all.
    if (text.size() > kMaxTermsLength) text = text.left(kMaxTermsLength - 1) + QStringLiteral("…");
    return text;
}

QString AnswerCount(std::int32_t count) {
    if (count == 0) return QStringLiteral("aucune réponse");
    const QString number = QLocale(QLocale::French, QLocale::France).toString(count);
    return QStringLiteral("%1 %2").arg(number, count > 1 ? QStringLiteral("réponses") : QStringLiteral("réponse"));
}

QString RecentQueryLabel(const RecentQuery& query) {
    // One arg call with three texts fills the places in a single pass, so a %2 typed in a search
    // stays as typed.
    return QStringLiteral("%1 — %2 — %3").arg(QueryTerms(query), QueryBaseName(query.base), AnswerCount(query.count));
}

}  // namespace talvane
