#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QSettings;

namespace talvane {

// The source a search read, as its base button names it.
enum class QueryBase { Diagnostics, Procedures, PreviousAnswers };

// One search that ended: the six fields as they were typed (Trouve1 to Trouve6), its base and the
// answers it found.
struct RecentQuery {
    std::array<QString, 6> fields;
    QueryBase base = QueryBase::Diagnostics;
    std::int32_t count = 0;

    // The same fields, character for character, over the same base: one search, whatever it found.
    bool SameSearch(const RecentQuery& other) const { return fields == other.fields && base == other.base; }
};

// The searches of « Fichier > Recherches récentes » and of Alt+Down in the query fields, newest
// first, the last twenty. A search comes first when it ends; an earlier one of the same fields
// over the same base gives up its place, so each search appears once, with its latest count. A
// search with all six fields empty looks for nothing and is not kept.
class RecentQueries {
public:
    static constexpr qsizetype kMaxQueries = 20;

    RecentQueries() = default;

    // The list under "recherches_recentes" (an array of trouve1..trouve6, base, reponses). Read
    // tolerantly: an entry that is damaged (an unknown base, a count that is no count, a field the
    // query fields could not hold as written) is left out, the others keep their order within the
    // rules above, and nothing past the twentieth slot is read.
    static RecentQueries Load(QSettings& settings);
    // Writes the whole list in place of the one stored.
    void Save(QSettings& settings) const;

    const QList<RecentQuery>& Queries() const { return queries_; }
    bool IsEmpty() const { return queries_.isEmpty(); }
    // `query` comes first; the same search further down goes, and so does the oldest past twenty.
    void Add(const RecentQuery& query);
    void Clear() { queries_.clear(); }

private:
    QList<RecentQuery> queries_;
};

// The word the settings keep for a base ("diagnostics", "actes", "reponses"), and back; nullopt
// for any other word.
QString QueryBaseKey(QueryBase base);
std::optional<QueryBase> QueryBaseFromKey(const QString& key);

}  // namespace talvane
