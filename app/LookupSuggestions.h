#pragma once

#include <string>
#include <vector>

#include "MatchRule.h"
#include "SuggestedCommand.h"

namespace talvane {

// What the terminal says after a look-up that found nothing, besides the accents.
struct NothingFoundAdvice {
    // One message for each abbreviations file that exists but cannot be read, naming it: the
    // others and the starter list are still used.
    std::vector<std::string> unreadableFiles;
    // At most kSuggestedQueries lines, best first: "essayez : COMMANDE (raison)", each command
    // one that SuggestedCommand writes for a query that the suggestions core tried on the base
    // and that finds something there.
    std::vector<std::string> tries;
};

inline constexpr std::size_t kSuggestedQueries = 4;

// The queries to try instead of `fields`, which found nothing in `scope`: built from the
// vocabulary of the base (a base that cannot be read whole gives none), the starter
// abbreviations and those of AbbreviationFiles for the current folder, each query tried by the
// program's one search before it is offered. Reads the base again: for a look-up that found
// nothing only.
NothingFoundAdvice AdviseAfterNothingFound(const LookupScope& scope, const QueryFields& fields);

}  // namespace talvane
