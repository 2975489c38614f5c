#pragma once

#include <string>
#include <vector>

#include "MatchRule.h"

namespace talvane {

// What decides, besides the terms, which lines a look-up finds: the launcher's words before the
// command (--dossier, --bureau: the working folder), the base, the accent folding.
struct LookupScope {
    std::vector<std::string> launcherWords;  // as typed
    std::string base;                        // as typed, or the default's name
    bool ignoreAccents = false;
    bool previousAnswers = false;  // --reponses: the base is wherever this user's answers are kept
};

// The whole command, for the user to paste, that searches `fields` as `scope` searched the
// query it comes from: "talvane", the launcher's words, "cherche", then "--reponses" when the previous answers were
// searched so, "--actes" for the procedures base or "--base FICHIER" for any but the diagnostics base, "--sans-accents"
// when accents are ignored, the main group's terms, then "--synonyme" and its terms. Each word is written by ShellWord,
// the terms in UTF-8. A group whose first field is empty takes no part in a search and is left out. "--" goes before
// the terms of a group when one of them starts with
// '-'. Empty when no command can say it: a main-group term starting with '-' and a synonym group
// (after "--" every word is a term), or no group at all.
std::string SuggestedCommand(const LookupScope& scope, const QueryFields& fields);

}  // namespace talvane
