#include "RecentQueryLabel.h"

#include <QLocale>
#include <QStringList>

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
    QStringList groups;
    for (std::size_t first : {std::size_t{0}, std::size_t{3}}) {
        QStringList terms;
        for (std::size_t i = first; i < first + 3; ++i)
            if (!query.fields[i].isEmpty()) terms << query.fields[i];
        if (!terms.isEmpty()) groups << terms.join(QStringLiteral(" + "));
    }
    QString text = groups.join(QStringLiteral(" ou "));
    if (text.size() > kMaxTermsLength) text = text.left(kMaxTermsLength - 1) + QStringLiteral("…");
    return text;
}

QString AnswerCount(std::int32_t count) {
    if (count == 0) return QStringLiteral("aucune réponse");
    const QString number = QLocale(QLocale::French, QLocale::France).toString(count);
    return QStringLiteral("%1 %2").arg(number, count > 1 ? QStringLiteral("réponses") : QStringLiteral("réponse"));
}

QString RecentQueryLabel(const RecentQuery& query) {
    return QStringLiteral("%1 — %2 — %3").arg(QueryTerms(query), QueryBaseName(query.base), AnswerCount(query.count));
}

}  // namespace talvane
