#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "BaseVocabulary.h"
#include "MatchRule.h"
#include "Suggestions.h"

namespace talvane {

// The queries the result page offers after a search that found nothing, worked out away from
// the window's thread (each one is tried by a search before it is offered).
struct NothingFoundQuestion {
    QueryFields fields;  // the query that found nothing
    Folding folding = Folding::None;
    std::string sourceFile;  // the file it searched: a base, or the previous answers
    // The vocabulary of that file when the window holds it already; otherwise it is built from
    // the file here.
    std::optional<BaseVocabulary> vocabulary;
    std::string workingFolder;  // where ABREVIATIONS.CSV may stand beside the bases
};

struct NothingFoundHelp {
    std::vector<Suggestion> suggestions;  // best first, each one found something
    // Why an abbreviation file that is there could not be read, in French naming the file: the
    // suggestions were made without it.
    std::vector<std::string> unreadAbbreviations;
};

// At most this many offers: they stand on the result page's top line.
inline constexpr std::size_t kOfferedQueries = 4;

// The suggestions for the question, at most kOfferedQueries, each tried with FirstMatchProbe over
// the file searched and the folding of the search. The abbreviations are the starter list, then
// the files AbbreviationFiles names. None when the file cannot be read.
NothingFoundHelp HelpWhenNothingFound(const NothingFoundQuestion& question);

}  // namespace talvane
