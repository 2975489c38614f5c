/*
 * Sorts the argument list into one CommandLine value; nothing is printed and no folder is touched
 * here. A single loop tells words, long options and packed letters apart and only notes what it
 * meets, mistakes included. The verdict comes after the loop, so a help flag or a mistake counts
 * wherever it stands before the command.
 */
#include "CommandLine.h"

#include <algorithm>
#include <string_view>

namespace talvane {

namespace {

bool IsHelp(std::string_view name) { return name == "h" || name == "help" || name == "aide"; }
bool IsVersion(std::string_view name) { return name == "v" || name == "version"; }
bool IsKnown(std::string_view name) { return IsHelp(name) || IsVersion(name) || name == "bureau" || name == "dossier"; }

// An option named back to the user: one dash before a one-letter name, two before a word.
std::string Dashed(std::string_view name) { return (name.size() == 1 ? "-" : "--") + std::string(name); }

// Expects at least one name, already dashed by the caller. Order and repeats stay as typed.
std::string UnknownOptions(const std::vector<std::string>& names) {
    if (names.size() == 1) return "option inconnue « " + names.front() + " »";
    std::string text = "options inconnues : ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? ", " : "") + names[i];
    return text;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<std::string>& commands) {
    CommandLine line;
    bool help = false;
    bool version = false;
    std::vector<std::string> unknown;
    std::string valueError;  // the last one: the window's parser kept only its last such error
    std::optional<std::string> firstWord;
    bool wordsOnly = false;  // after "--"
    const auto set = [&](std::string_view name) {
        if (IsHelp(name)) help = true;
        if (IsVersion(name)) version = true;
        if (name == "bureau") line.desktop = true;
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument is a word too; the size test comes first so that front() is never
        // called on an empty string.
        if (wordsOnly || argument.size() < 2 || argument.front() != '-') {  // "-" alone is a word
            // A command counts only as the first word, even after "--". Once another word has been
            // seen, a later "cherche" is not recognised.
            if (!firstWord && std::find(commands.begin(), commands.end(), argument) != commands.end()) {
                line.command = argument;
                line.commandStart = i + 1;
                break;
            }
            if (!firstWord) firstWord = argument;
            continue;
        }
        if (argument == "--") {
            wordsOnly = true;
        } else if (argument.starts_with("--")) {
            const std::size_t assign = argument.find('=');
            // For "--dossier=/tmp", `assign` is 9, so 7 characters from position 2 give "dossier";
            // without '=', npos takes the rest.
            const std::string name = argument.substr(2, assign == std::string::npos ? assign : assign - 2);
            if (!IsKnown(name)) {
                unknown.push_back(Dashed(name));
            } else if (name == "dossier") {
                // An empty value after '=' still counts as given. The separate form moves `i` past
                // the value, so that it isn't read again as an option or a word.
                if (assign != std::string::npos)
                    line.folder = argument.substr(assign + 1);
                else if (i + 1 < arguments.size())
                    line.folder = arguments[++i];
                else
                    valueError = "valeur manquante après « " + argument + " »";
            } else if (assign != std::string::npos) {
                valueError = "l'option « " + argument.substr(0, assign) + " » ne prend pas de valeur";
            } else {
                set(name);
            }
        } else {
            // One-letter options packed behind one dash; none of them takes a value, and an '='
            // after a known one ends the argument.
            for (std::size_t pos = 1; pos < argument.size(); ++pos) {
                const std::string_view name(&argument[pos], 1);
                if (!IsKnown(name)) {
                    unknown.push_back(Dashed(name));
                    continue;
                }
                set(name);
                // "-h=v" sets help and stops here, before '=' could be reported as unknown.
                if (pos + 1 < argument.size() && argument[pos + 1] == '=') break;
            }
        }
    }

    const auto fail = [&](std::string text) {
        line.action = CommandLine::Action::Error;
        line.error = std::move(text);
        return line;
    };
    if (!unknown.empty()) return fail(UnknownOptions(unknown));
    if (!valueError.empty()) return fail(valueError);
    if (help) {
        line.action = CommandLine::Action::Help;
    } else if (version) {
        line.action = CommandLine::Action::Version;
    } else if (firstWord) {
        // `firstWord` and `line.command` are never both set: the loop ends at a command and
        // accepts none after another word.
        return fail("commande inconnue « " + *firstWord + " »");
    } else if (line.desktop && line.folder) {
        return fail("« --bureau » et « --dossier » s'excluent");
    } else {
        line.action = line.command.empty() ? CommandLine::Action::Window : CommandLine::Action::Command;
    }
    return line;
}

}  // namespace talvane
