#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvane {

// The words a terminal command takes after its name, for the commands whose options are flags
// alone (compare, restaure): file names, every word after "--" a file name too, the help options,
// and the command's own flags.
struct CommandWords {
    std::vector<std::string> files;
    bool help = false;
};

// "talvane COMMAND : MESSAGE" on standard error.
void CommandComplaint(std::string_view command, const std::string& message);
// The same, followed by where the command's help is; false, which the parser returns.
bool CommandUsage(std::string_view command, const std::string& message);

// Splits the words: each flag of `flags` given sets its bool. False, once told on standard error,
// for any other word that starts with '-' (a lone "-" is a file name).
bool SplitCommandWords(std::string_view command, int argc, char* argv[],
                       std::initializer_list<std::pair<std::string_view, bool*>> flags, CommandWords& words);

}  // namespace talvane
