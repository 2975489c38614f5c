/*
 * Sorts a command's words into file names, a help request and flags, and writes complaints to
 * standard error behind the command's name.
 */
#include "CommandWords.h"

#include <cstdio>

#include "TerminalText.h"

namespace talvane {

void CommandComplaint(std::string_view command, const std::string& message) {
    // The precision gives the length, as a string_view need not end with a null character.
    std::fprintf(stderr, "talvane %.*s : %s\n", static_cast<int>(command.size()), command.data(), message.c_str());
}

bool CommandUsage(std::string_view command, const std::string& message) {
    CommandComplaint(command, message + " Voir « talvane " + std::string(command) + " --aide ».");
    return false;
}

bool SplitCommandWords(std::string_view command, int argc, char* argv[],
                       std::initializer_list<std::pair<std::string_view, bool*>> flags, CommandWords& words) {
    bool filesOnly = false;  // after "--": what follows are file names, even when they start with '-'
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // An empty word lands here too, so a caller that needs a real name must check for it.
        if (filesOnly || !argument.starts_with("-") || argument.size() == 1) {
            words.files.emplace_back(argument);
            continue;
        }
        if (argument == "--") {
            filesOnly = true;
            continue;
        }
        if (argument == "-h" || argument == "--aide" || argument == "--help") {
            words.help = true;
            continue;
        }
        bool known = false;
        // Flags match as whole words: "--compte=1" does not match "--compte" and is refused as
        // unknown.
        for (const auto& [flag, given] : flags) {
            if (argument != flag) continue;
            *given = true;
            known = true;
        }
        if (!known) return CommandUsage(command, "option inconnue « " + Shown(argument) + " ».");
    }
    return true;
}

}  // namespace talvane
