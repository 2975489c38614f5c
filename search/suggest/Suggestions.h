#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Abbreviations.h"
#include "BaseVocabulary.h"
#include "MatchRule.h"

namespace talvane {

// Why a suggestion is made.
enum class SuggestionKind {
    CodeForm,      // the code with or without its dot, as the base writes it (S72.0 -> S720)
    Spelling,      // a word spelt as the base spells it (FRACTRUE -> FRACTURE)
    Singular,      // a plural made singular (FRACTURES -> FRACTURE)
    Abbreviation,  // an abbreviation spelled out (AVC -> ACCIDENT VASCULAIRE CEREBRAL)
};

// A query to try instead: the six fields as the window's edits would hold them.
struct Suggestion {
    QueryFields fields;
    SuggestionKind kind = SuggestionKind::Spelling;
    std::string shown;   // the changed query as the user reads it (ReadableQuery)
    std::string reason;  // in French (UTF-8), short: « le code s'écrit sans point dans la base »
};

struct SuggestionRequest {
    QueryFields fields;  // the query that found nothing, as typed
    Folding folding = Folding::None;
    std::size_t limit = 4;
    // Whether a query finds at least one line of the source searched: each suggestion is tried
    // before it is offered, so that none leads to nothing. Called at most `limit` + 8 times.
    // Left empty, every candidate is taken as it comes.
    std::function<bool(const QueryFields&)> findsSomething;
};

// The queries to try when `request.fields` found nothing: at most `limit`, best first, each one
// that findsSomething accepted, none equal to the query or to another, and none that could only
// find lines an earlier one finds (FRACTURES is not offered after FRACTURE). Candidates, in this order:
// the code forms of a field that looks like a code; the abbreviations spelled out; every field's
// misspelt and plural words put right together; then each field put right alone. A word is put
// right only when it stands in no word of the base (a part of a word is no misspelling), has four
// letters at least and is no known abbreviation (AVC is spelled out, never respelt AVEC), or when
// it is a plural whose singular the base holds. Empty when nothing can be suggested.
std::vector<Suggestion> SuggestQueries(const SuggestionRequest& request, const BaseVocabulary& vocabulary,
                                       const Abbreviations& abbreviations);

}  // namespace talvane
