#include "RecentQueries.h"

#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <limits>

#include "UpperCaseEdit.h"

namespace talvane {

namespace {

constexpr const char* kArrayKey = "recherches_recentes";
constexpr const char* kBaseKey = "base";
constexpr const char* kCountKey = "reponses";
// The longest text a query field takes (a line edit's own limit: the fields set none of theirs).
constexpr qsizetype kMaxFieldLength = 32767;

QString FieldKey(std::size_t index) { return QStringLiteral("trouve%1").arg(index + 1); }

bool AllEmpty(const RecentQuery& query) {
    return std::all_of(query.fields.begin(), query.fields.end(), [](const QString& field) { return field.isEmpty(); });
}

// A field's stored text as the field would hold it: missing is empty; anything but a text, a text
// too long, or one the field would change (lower case, a character outside Windows-1252, a
// control character) is damage.
std::optional<QString> StoredField(const QVariant& value) {
    if (!value.isValid()) return QString();
    if (value.metaType().id() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    if (text.size() > kMaxFieldLength || UpperCaseValidator::Normalize(text) != text) return std::nullopt;
    return text;
}

std::optional<std::int32_t> StoredCount(const QVariant& value) {
    bool ok = false;
    const qlonglong count = value.toString().toLongLong(&ok);
    if (!ok || count < 0 || count > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(count);
}

// The entry at the settings' current array index, or nullopt when it is damaged.
std::optional<RecentQuery> StoredQuery(const QSettings& settings) {
    RecentQuery query;
    for (std::size_t i = 0; i < query.fields.size(); ++i) {
        const std::optional<QString> field = StoredField(settings.value(FieldKey(i)));
        if (!field) return std::nullopt;
        query.fields[i] = *field;
    }
    const std::optional<QueryBase> base = QueryBaseFromKey(settings.value(QLatin1String(kBaseKey)).toString());
    const std::optional<std::int32_t> count = StoredCount(settings.value(QLatin1String(kCountKey)));
    if (!base || !count) return std::nullopt;
    query.base = *base;
    query.count = *count;
    return query;
}

}  // namespace

QString QueryBaseKey(QueryBase base) {
    switch (base) {
        case QueryBase::Diagnostics:
            return QStringLiteral("diagnostics");
        case QueryBase::Procedures:
            return QStringLiteral("actes");
        case QueryBase::PreviousAnswers:
            return QStringLiteral("reponses");
    }
    return {};
}

std::optional<QueryBase> QueryBaseFromKey(const QString& key) {
    for (const QueryBase base : {QueryBase::Diagnostics, QueryBase::Procedures, QueryBase::PreviousAnswers})
        if (key == QueryBaseKey(base)) return base;
    return std::nullopt;
}

RecentQueries RecentQueries::Load(QSettings& settings) {
    // Read newest first and added oldest first, so that the list keeps its order within the rules.
    QList<RecentQuery> stored;
    const int size = settings.beginReadArray(QLatin1String(kArrayKey));
    for (int i = 0; i < std::min<int>(size, kMaxQueries); ++i) {
        settings.setArrayIndex(i);
        if (std::optional<RecentQuery> query = StoredQuery(settings)) stored.append(std::move(*query));
    }
    settings.endArray();
    RecentQueries recent;
    for (qsizetype i = stored.size(); i-- > 0;) recent.Add(stored[i]);
    return recent;
}

void RecentQueries::Save(QSettings& settings) const {
    // Slots of a longer list stored before would otherwise stay behind the new size.
    settings.remove(QLatin1String(kArrayKey));
    settings.beginWriteArray(QLatin1String(kArrayKey), static_cast<int>(queries_.size()));
    for (qsizetype i = 0; i < queries_.size(); ++i) {
        const RecentQuery& query = queries_[i];
        settings.setArrayIndex(static_cast<int>(i));
        for (std::size_t f = 0; f < query.fields.size(); ++f) settings.setValue(FieldKey(f), query.fields[f]);
        settings.setValue(QLatin1String(kBaseKey), QueryBaseKey(query.base));
        settings.setValue(QLatin1String(kCountKey), query.count);
    }
    settings.endArray();
}

void RecentQueries::Add(const RecentQuery& query) {
    if (AllEmpty(query)) return;
    queries_.removeIf([&query](const RecentQuery& known) { return known.SameSearch(query); });
    queries_.prepend(query);
    while (queries_.size() > kMaxQueries) queries_.removeLast();
}

}  // namespace talvane
