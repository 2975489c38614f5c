#pragma once

#include <functional>
#include <string>

#include "MatchRule.h"

namespace talvane {

// Whether a query finds at least one line of a source, by the program's one search: the search
// stops at the first match and stores nothing. A source that cannot be read finds nothing.
// For SuggestionRequest::findsSomething.
std::function<bool(const QueryFields&)> FirstMatchProbe(const std::string& sourceFile, Folding folding);

}  // namespace talvane
