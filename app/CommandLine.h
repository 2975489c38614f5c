#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The program's command line as the user types it: global options, then an optional command
// followed by the command's own arguments, which the command reads itself. Plain C++, so that
// the launcher answers --help, --version and every mistake without loading a graphical library.
namespace talvane {

struct CommandLine {
    enum class Action {
        Window,   // no command: open the window
        Help,     // -h, --help, --aide
        Version,  // -v, --version
        Command,  // a known command; its arguments start at commandStart
        Error,    // `error` says why, in French; the exit status is kCommandLineErrorStatus
    };
    Action action = Action::Window;
    bool desktop = false;               // --bureau
    std::optional<std::string> folder;  // --dossier DOSSIER, or --dossier=DOSSIER (the last one given)
    std::string command;
    std::size_t commandStart = 0;  // index, in the parsed arguments, of the command's first argument
    std::string error;             // without the program's name, without the pointer to --help
};

inline constexpr int kCommandLineErrorStatus = 2;

// Reads `arguments` (the program's arguments after its name) as the window program's option
// parser always read them: long options by their whole name, or with one dash by a one-letter
// name ("--h" is -h), one-letter options packed behind one dash ("-hv"), a value after
// "--dossier" taken whatever it looks like, "--" making every later argument a word, options
// read on past a first word that is not a command. A first word that is a command (`commands`)
// ends the global options: what follows is the command's. The answer is the first that holds,
// in this order: a mistaken option (unknown, value missing or given to an option that takes
// none), help, version, a first word that is no command, --bureau with --dossier, then the
// window or the command.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<std::string>& commands);

}  // namespace talvane
