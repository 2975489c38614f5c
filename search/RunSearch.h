#pragma once

#include "OpenBlockSource.h"
#include "ResultSink.h"
#include "SearchState.h"

namespace talvane {

// Scans CurrentSourceFile for the query, hands every match to the sink and, unless the source is
// "OUT.CSV", stores the matched lines in "OUT.CSV". Sets LinesRead and ResultCount.
void RunSearch(SearchState& state, const QueryFields& fields, ResultSink& sink);
// The same with the source's settings given: small blocks put line ends across reads, and the
// file can be read instead of mapped.
void RunSearch(SearchState& state, const QueryFields& fields, ResultSink& sink, const SourceSettings& settings);

}  // namespace talvane
