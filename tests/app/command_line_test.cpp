// The launcher's command line: each row gives the arguments and what the launcher makes of them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace talvane {
namespace {

using Action = CommandLine::Action;

// One row of the table, filled by position: reordering the fields would shift the values in
// kCases, and a new field fits best at the end with a default.
struct CommandLineCase {
    // Becomes the last part of the test's name, so it must be unique and hold only ASCII letters,
    // digits and underscores.
    const char* name;
    // commandStart counts from the first of these as 0.
    std::vector<std::string> arguments;
    Action action;
    // nullopt expects that no folder was chosen; the `{}` of the error rows is the same value, but
    // is not compared there.
    std::optional<std::string> folder = std::nullopt;
    bool desktop = false;
    // The index just after the command word: 1 for {"cherche", "X"}, and 3 for {"--dossier", "D",
    // "cherche", "--aide"}, where --aide is left to the command.
    std::size_t commandStart = 0;  // checked when action is Command
    std::string error = {};        // checked when action is Error
};

// GoogleTest finds this overload through the type's namespace and shows the row's name when a test
// fails, not the bytes of the struct.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, ReadsAsTheWindowProgramDid) {
    const CommandLineCase& c = GetParam();
    // "cherche" is the one command the parser is told of, so the rows with "mot" or "inconnue"
    // expect an unknown command.
    const CommandLine line = ParseCommandLine(c.arguments, {"cherche"});
    EXPECT_EQ(line.action, c.action);
    // Compared before the early return, so it is checked whatever the action; the wording must
    // match to the letter.
    EXPECT_EQ(line.error, c.error);
    // After an error the folder, the desktop flag and the command go unchecked.
    if (c.action == Action::Error) return;
    EXPECT_EQ(line.folder, c.folder);
    EXPECT_EQ(line.desktop, c.desktop);
    if (c.action == Action::Command) {
        EXPECT_EQ(line.command, "cherche");
        EXPECT_EQ(line.commandStart, c.commandStart);
    }
}

// The rows also fix which outcome wins. An unknown option beats help ("--help --bad"), help beats
// version ("-v --help"), and version beats the clash of --bureau with --dossier, with both still
// reported as read. Options after the command word are not judged here: "cherche --bad --help" is
// a plain command. Packed letters are read one by one, so "-hxy" complains of -x and -y only.
const CommandLineCase kCases[] = {
    {"nothing", {}, Action::Window},
    {"desktop", {"--bureau"}, Action::Window, std::nullopt, true},
    {"folder", {"--dossier", "/a b"}, Action::Window, "/a b"},
    {"folder_joined", {"--dossier=/a=b"}, Action::Window, "/a=b"},
    {"folder_empty", {"--dossier="}, Action::Window, ""},
    {"folder_last_wins", {"--dossier", "A", "--dossier", "B"}, Action::Window, "B"},
    {"folder_value_looks_like_option", {"--dossier", "--bureau"}, Action::Window, "--bureau"},
    {"help", {"--help"}, Action::Help},
    {"help_french", {"--aide"}, Action::Help},
    {"help_short", {"-h"}, Action::Help},
    {"help_short_long_dash", {"--h"}, Action::Help},
    {"help_over_version", {"-v", "--help"}, Action::Help},
    {"packed", {"-vh"}, Action::Help},
    {"version", {"--version"}, Action::Version},
    {"version_short_with_equals", {"-v=2"}, Action::Version},
    {"help_before_command", {"--help", "cherche", "X"}, Action::Help},
    {"command", {"cherche", "X"}, Action::Command, std::nullopt, false, 1},
    {"command_in_folder", {"--dossier", "D", "cherche", "--aide"}, Action::Command, "D", false, 3},
    {"command_on_desktop", {"--bureau", "cherche", "X"}, Action::Command, std::nullopt, true, 2},
    {"command_after_dashes", {"--", "cherche"}, Action::Command, std::nullopt, false, 2},
    {"command_options_are_its_own", {"cherche", "--bad", "--help"}, Action::Command, std::nullopt, false, 1},
    {"unknown", {"--bad"}, Action::Error, {}, false, 0, "option inconnue « --bad »"},
    {"unknown_one_letter", {"--x"}, Action::Error, {}, false, 0, "option inconnue « -x »"},
    {"unknown_several", {"--bad", "-x"}, Action::Error, {}, false, 0, "options inconnues : --bad, -x"},
    {"unknown_packed", {"-hxy"}, Action::Error, {}, false, 0, "options inconnues : -x, -y"},
    {"unknown_with_value", {"--bad=1"}, Action::Error, {}, false, 0, "option inconnue « --bad »"},
    {"unknown_before_command", {"--bad", "cherche"}, Action::Error, {}, false, 0, "option inconnue « --bad »"},
    {"unknown_after_word", {"mot", "--bad"}, Action::Error, {}, false, 0, "option inconnue « --bad »"},
    {"unknown_over_help", {"--help", "--bad"}, Action::Error, {}, false, 0, "option inconnue « --bad »"},
    {"missing_value", {"--dossier"}, Action::Error, {}, false, 0, "valeur manquante après « --dossier »"},
    {"value_not_taken", {"--version=2"}, Action::Error, {}, false, 0, "l'option « --version » ne prend pas de valeur"},
    {"value_not_taken_desktop",
     {"--bureau=", "cherche"},
     Action::Error,
     {},
     false,
     0,
     "l'option « --bureau » ne prend pas de valeur"},
    {"unknown_word", {"inconnue"}, Action::Error, {}, false, 0, "commande inconnue « inconnue »"},
    {"command_not_first_word", {"mot", "cherche"}, Action::Error, {}, false, 0, "commande inconnue « mot »"},
    {"dash_alone", {"-"}, Action::Error, {}, false, 0, "commande inconnue « - »"},
    {"option_after_dashes", {"--", "--help"}, Action::Error, {}, false, 0, "commande inconnue « --help »"},
    {"exclusive",
     {"--bureau", "--dossier", "/tmp"},
     Action::Error,
     {},
     false,
     0,
     "« --bureau » et « --dossier » s'excluent"},
    {"exclusive_with_command",
     {"--dossier=/tmp", "--bureau", "cherche", "X"},
     Action::Error,
     {},
     false,
     0,
     "« --bureau » et « --dossier » s'excluent"},
    {"version_over_exclusive", {"--bureau", "--dossier", "/tmp", "-v"}, Action::Version, "/tmp", true},
};

// Makes a separate test of each row, so that one can be run alone by its name, such as
// Rows/CommandLineTable.ReadsAsTheWindowProgramDid/packed.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineTable, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace talvane
