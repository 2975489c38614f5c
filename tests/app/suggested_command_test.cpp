// The commands the terminal suggests: each word read back by a shell as it was, the options that
// decide what is found repeated.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ShellWord.h"
#include "SuggestedCommand.h"

namespace talvane {
namespace {

// Two table-driven suites check text meant to be typed in a terminal. Each ShellWordCase is
// compared with the exact output of ShellWord, which is then run through a real bash, so an
// expected form that bash reads differently fails too. Each CommandCase gives SuggestedCommand a
// scope and query fields and compares the whole line, so the order of options and terms counts as
// much as their presence.
struct ShellWordCase {
    // Becomes part of the test's name, so it must be unique in its suite and hold only letters and
    // digits.
    const char* name;
    std::string word;
    const char* written;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in place of
// the struct's contents.
void PrintTo(const ShellWordCase& c, std::ostream* os) { *os << c.name; }

class ShellWordTest : public ::testing::TestWithParam<ShellWordCase> {};

// What bash makes of the written word: its one argument, bytes as they are.
std::string ReadBackByBash(const std::string& written) {
    // The %s format adds no line end and leaves backslashes alone. It is reused for each extra
    // argument, so an unquoted FRACTURE DU COL would come back as FRACTUREDUCOL and fail.
    std::string script = "printf %s " + written;
    std::string quoted = "'";
    // popen goes through sh, which must hand the script to bash untouched, since not every sh
    // reads $'...'. Each apostrophe closes the quotes, adds an escaped one and reopens them.
    for (const char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    FILE* const pipe = ::popen(("bash -c " + quoted).c_str(), "r");
    if (pipe == nullptr) return "(bash did not start)";
    std::string read;
    char buffer[256];
    // Appending by count keeps the bytes as read; a count of 0 ends the loop.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) read.append(buffer, n);
    ::pclose(pipe);
    return read;
}

TEST_P(ShellWordTest, IsWrittenSoAndReadBackAsTheSameWord) {
    const ShellWordCase& c = GetParam();
    EXPECT_EQ(ShellWord(c.word), c.written);
    EXPECT_EQ(ReadBackByBash(ShellWord(c.word)), c.word);
}

using namespace std::string_literals;

// Three forms are expected: bare, in apostrophes, or $'...' once a control character is present,
// where apostrophes and backslashes take a backslash. The bytes C3 89 are a letter and stay bare,
// while C2 81 encode the control U+0081 and are both escaped.
INSTANTIATE_TEST_SUITE_P(Words, ShellWordTest,
                         ::testing::Values(ShellWordCase{"CodeAsItIs", "S72.0", "S72.0"},
                                           ShellWordCase{"PathAsItIs", "../bases/CIM-10_2025.csv",
                                                         "../bases/CIM-10_2025.csv"},
                                           ShellWordCase{"Utf8LettersAsTheyAre", "F\xC3\x89MUR", "F\xC3\x89MUR"},
                                           ShellWordCase{"SpacesQuoted", "FRACTURE DU COL", "'FRACTURE DU COL'"},
                                           ShellWordCase{"ApostropheClosesAndReopens", "L'EPAULE", "'L'\\''EPAULE'"},
                                           ShellWordCase{"EmptyWordQuoted", "", "''"},
                                           ShellWordCase{"ExpansionsQuoted", "$HOME*?[a]~`x`", "'$HOME*?[a]~`x`'"},
                                           ShellWordCase{"CommentSignQuoted", "#1", "'#1'"},
                                           ShellWordCase{"ControlCharacterEscaped",
                                                         "A\x01"
                                                         "B'\\",
                                                         "$'A\\x01B\\'\\\\'"},
                                           ShellWordCase{"C1ControlEscapedByItsBytes", "A\xC2\x81", "$'A\\xC2\\x81'"},
                                           ShellWordCase{"TabAndLineEndEscaped", "A\tB\n", "$'A\\x09B\\x0A'"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct CommandCase {
    const char* name;
    LookupScope scope;
    // The cases show two groups of three: entries 0 to 2 are the main terms, 3 to 5 the synonym's.
    // Trailing entries may be left out.
    QueryFields fields;  // Windows-1252
    // Empty when no command can be suggested.
    const char* command;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class SuggestedCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(SuggestedCommandTest, RepeatsWhatDecidesTheLinesFound) {
    EXPECT_EQ(SuggestedCommand(GetParam().scope, GetParam().fields), GetParam().command);
}

// A group counts only if its first term is filled: with COL second and EPAULE fourth, just
// --synonyme EPAULE remains. A term starting with a dash needs -- before it, after which
// --synonyme would itself be read as a term; hence -1 followed by a synonym gives an empty
// command.
INSTANTIATE_TEST_SUITE_P(
    Queries, SuggestedCommandTest,
    ::testing::Values(
        CommandCase{"DiagnosticsBaseNeedsNoOption", {{}, "CIM97.CSV", false}, {"S720"}, "talvane cherche S720"},
        CommandCase{"ProceduresBaseAsActes", {{}, "CDAM97.CSV", false}, {"HHFA016"}, "talvane cherche --actes HHFA016"},
        CommandCase{"OtherBaseNamed",
                    {{}, "mes bases/CIM 2025.CSV", false},
                    {"FRACTURE"},
                    "talvane cherche --base 'mes bases/CIM 2025.CSV' FRACTURE"},
        CommandCase{"PreviousAnswersWhereverKept",
                    {{}, "/home/a/.local/state/talvane/0123456789abcdef/OUT.CSV", false, true},
                    {"CHEVILLE"},
                    "talvane cherche --reponses CHEVILLE"},
        CommandCase{"AccentsIgnored", {{}, "CIM97.CSV", true}, {"FEMUR"}, "talvane cherche --sans-accents FEMUR"},
        CommandCase{"LauncherWordsFirst",
                    {{"--dossier", "/srv/codage partag\xC3\xA9"}, "CIM97.CSV", false},
                    {"FEMUR"},
                    "talvane --dossier '/srv/codage partag\xC3\xA9' cherche FEMUR"},
        CommandCase{"TermsInUtf8AndQuoted",
                    {{}, "CIM97.CSV", false},
                    {"FRACTURE DU COL", "F\xC9MUR", "L'OS"},
                    "talvane cherche 'FRACTURE DU COL' F\xC3\x89MUR 'L'\\''OS'"},
        CommandCase{"SynonymGroup",
                    {{}, "CIM97.CSV", false},
                    {"COL", "", "", "LUXATION", "EPAULE", ""},
                    "talvane cherche COL --synonyme LUXATION EPAULE"},
        CommandCase{
            "SynonymAlone", {{}, "CIM97.CSV", false}, {"", "", "", "EPAULE"}, "talvane cherche --synonyme EPAULE"},
        CommandCase{"GroupWithoutFirstTermTakesNoPart",
                    {{}, "CIM97.CSV", false},
                    {"", "COL", "", "EPAULE"},
                    "talvane cherche --synonyme EPAULE"},
        CommandCase{"MiddleFieldEmpty", {{}, "CIM97.CSV", false}, {"COL", "", "FEMUR"}, "talvane cherche COL FEMUR"},
        CommandCase{"TermLikeAnOptionAfterDashes", {{}, "CIM97.CSV", false}, {"-1"}, "talvane cherche -- -1"},
        CommandCase{"SynonymLikeAnOption",
                    {{}, "CIM97.CSV", false},
                    {"COL", "", "", "-1"},
                    "talvane cherche COL --synonyme -- -1"},
        CommandCase{
            "MainTermLikeAnOptionBeforeASynonymCannotBeSaid", {{}, "CIM97.CSV", false}, {"-1", "", "", "COL"}, ""},
        CommandCase{"NoGroup", {{}, "CIM97.CSV", false}, {}, ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvane
