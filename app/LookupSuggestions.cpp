/*
 * After an empty look-up, reads the base's vocabulary, gathers the abbreviations and hands both to
 * SuggestQueries, together with a probe that runs on the same base. Each query that comes back is
 * turned into a command line with its reason.
 */
#include "LookupSuggestions.h"

#include <unistd.h>

#include <climits>
#include <optional>

#include "Abbreviations.h"
#include "BaseVocabulary.h"
#include "SearchProbe.h"
#include "Suggestions.h"

namespace talvane {

namespace {

// The working folder the launcher chose, by its name; "." when it has none any more.
std::string CurrentFolder() {
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

}  // namespace

NothingFoundAdvice AdviseAfterNothingFound(const LookupScope& scope, const QueryFields& fields) {
    NothingFoundAdvice advice;
    std::string reason;
    const std::optional<BaseVocabulary> vocabulary = BaseVocabulary::FromFile(scope.base, reason);
    // The reason is dropped here: without a vocabulary the advice is simply empty.
    if (!vocabulary || vocabulary->Empty()) return advice;

    Abbreviations abbreviations = Abbreviations::Starter();
    for (const std::string& file : AbbreviationFiles(CurrentFolder()))
        if (!abbreviations.AddFile(file, reason)) advice.unreadableFiles.push_back(reason);

    SuggestionRequest request;
    request.fields = fields;
    request.folding = scope.ignoreAccents ? Folding::Accents : Folding::None;
    request.limit = kSuggestedQueries;
    // Same folding as the request, so a query is tried under the accent rule it was built for.
    request.findsSomething = FirstMatchProbe(scope.base, request.folding);
    for (const Suggestion& suggestion : SuggestQueries(request, *vocabulary, abbreviations)) {
        const std::string command = SuggestedCommand(scope, suggestion.fields);
        // A query without a command is skipped, so fewer lines than the limit may come out.
        if (!command.empty()) advice.tries.push_back("essayez : " + command + " (" + suggestion.reason + ")");
    }
    return advice;
}

}  // namespace talvane
