/*
 * Takes the vocabulary it is given or builds one, adds the abbreviation files to the starter list,
 * and has SuggestQueries work out the offers with a probe over the file searched.
 */
#include "NothingFoundHelp.h"

#include "Abbreviations.h"
#include "SearchProbe.h"

namespace talvane {

NothingFoundHelp HelpWhenNothingFound(const NothingFoundQuestion& question) {
    NothingFoundHelp help;
    std::optional<BaseVocabulary> vocabulary = question.vocabulary;
    if (!vocabulary) {
        std::string reason;
        vocabulary = BaseVocabulary::FromFile(question.sourceFile, reason);
        if (!vocabulary) return help;
    }
    Abbreviations abbreviations = Abbreviations::Starter();
    for (const std::string& file : AbbreviationFiles(question.workingFolder)) {
        std::string reason;
        // A file that fails leaves its reason and the loop goes on, so one bad file does not cost
        // the suggestions.
        if (!abbreviations.AddFile(file, reason)) help.unreadAbbreviations.push_back(reason);
    }
    SuggestionRequest request;
    request.fields = question.fields;
    request.folding = question.folding;
    request.limit = kOfferedQueries;
    request.findsSomething = FirstMatchProbe(question.sourceFile, question.folding);
    help.suggestions = SuggestQueries(request, *vocabulary, abbreviations);
    return help;
}

}  // namespace talvane
