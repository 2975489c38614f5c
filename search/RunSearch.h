#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ResultSink.h"
#include "SearchState.h"

namespace talvane {

// The terms of a query: the fields with a-z upper-cased, then the defaults T2 := T1,
// T3 := T2, T5 := T4, T6 := T5 for those left empty.
struct SearchTerms {
    std::string T1, T2, T3;  // main group
    std::string T4, T5, T6;  // synonym group

    static SearchTerms FromFields(const QueryFields& fields);
};

// Splits a line at its first ';': the code before, the label after (further ';' included).
// A line without ';' has an empty code and the whole line as label.
void SplitLine(std::string_view line, std::string_view& code, std::string_view& label);
// A-Z to a-z; every other byte unchanged.
void LowerAsciiInPlace(std::string& text);
// a-z to A-Z; every other byte unchanged.
std::string UpperAscii(std::string_view text);

// Scans CurrentSourceFile for the query, hands every match to the sink and, unless the source is
// "OUT.CSV", stores the matched lines in "OUT.CSV". Sets LinesRead and ResultCount.
void RunSearch(SearchState& state, const QueryFields& fields, ResultSink& sink);
// The same with the reader's buffer size given: small sizes put line ends across reads.
void RunSearch(SearchState& state, const QueryFields& fields, ResultSink& sink, std::size_t readBufferSize);

}  // namespace talvane
