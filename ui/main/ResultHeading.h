#pragma once

#include <QString>

#include <cstdint>

#include "MatchRule.h"
#include "RecentQueries.h"

namespace talvane {

// What the result page shows, in its heading, after a search that ended:
// « FRACTURE + COL — Diagnostics (CIM97.CSV) — 487 réponses ». The query as ReadableQuery writes
// it (« Aucun terme » when no field holds one), the base as the recent searches name it
// (QueryBaseName) with the name of the file read, which for a narrowing is the answers' own file,
// and the count (« 1 réponse », « Aucune réponse »).
QString ResultHeadingText(const QueryFields& fields, QueryBase base, const QString& fileRead, std::int32_t count);

}  // namespace talvane
