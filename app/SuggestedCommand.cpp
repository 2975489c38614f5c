/*
 * Builds the command line that repeats a search. SuggestedCommand splits the fields into two
 * groups of terms, gives up when no command can carry them, then writes the options ahead of the
 * main terms, since a "--" there would turn them into terms. Terms are converted to UTF-8 before
 * quoting; launcher words and the base are quoted as given.
 */
#include "SuggestedCommand.h"

#include <algorithm>
#include <cstddef>

#include "Cp1252.h"
#include "FileNames.h"
#include "ShellWord.h"

namespace talvane {

namespace {

// The fields of a group that the command writes: none when its first is empty.
std::vector<std::string> GroupTerms(const QueryFields& fields, std::size_t first) {
    std::vector<std::string> terms;
    if (fields[first].empty()) return terms;
    // An empty field after the first is skipped: A, empty, C gives two terms.
    for (std::size_t i = first; i < first + 3; ++i)
        if (!fields[i].empty()) terms.push_back(fields[i]);
    return terms;
}

bool StartsAnOption(const std::vector<std::string>& terms) {
    return std::any_of(terms.begin(), terms.end(), [](const std::string& term) { return term.starts_with('-'); });
}

void AppendTerms(std::string& command, const std::vector<std::string>& terms) {
    if (StartsAnOption(terms)) command += " --";
    for (const std::string& term : terms) command.append(" ").append(ShellWord(cp1252::ToUtf8(term)));
}

}  // namespace

std::string SuggestedCommand(const LookupScope& scope, const QueryFields& fields) {
    const std::vector<std::string> main = GroupTerms(fields, 0), synonym = GroupTerms(fields, 3);
    // A synonym group may start with '-', as it comes last and no option follows its "--".
    if ((main.empty() && synonym.empty()) || (StartsAnOption(main) && !synonym.empty())) return {};
    std::string command = "talvane";
    for (const std::string& word : scope.launcherWords) command.append(" ").append(ShellWord(word));
    command += " cherche";
    // Tested first, so scope.base has no effect when previous answers are searched.
    if (scope.previousAnswers)
        command += " --reponses";
    else if (scope.base == kProceduresFile)
        command += " --actes";
    else if (scope.base != kDiagnosticsFile)
        command.append(" --base ").append(ShellWord(scope.base));
    if (scope.ignoreAccents) command += " --sans-accents";
    AppendTerms(command, main);
    if (!synonym.empty()) {
        command += " --synonyme";
        AppendTerms(command, synonym);
    }
    return command;
}

}  // namespace talvane
