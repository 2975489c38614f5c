// The look-up's printed form of an answer, as its workers and the look-up itself make it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintedLines.h"

namespace talvane {
namespace {

struct PrintedCase {
    const char* name;
    std::string line;  // as in the base, Windows-1252
    // Raw keeps the line's case and ends it with CR LF. Otherwise only the label's A to Z are
    // lowered and the end is a bare LF, so the accented capital \xC9 stays a capital.
    bool raw;
    bool utf8;
    std::string printed;
};

// Splits at the first ';': "S72.0;FRACTURE" has it at 5, giving code "S72.0" and label "FRACTURE".
// Without one the code is empty and the whole line is the label.
Match MatchOf(const std::string& line) {
    Match match;
    match.line = line;
    const std::size_t semicolon = line.find(';');
    match.code = semicolon == std::string::npos ? std::string_view() : match.line.substr(0, semicolon);
    match.label = semicolon == std::string::npos ? match.line : match.line.substr(semicolon + 1);
    return match;
}

TEST(PrintedLinesTest, EachFormIsWrittenWithinItsMostBytes) {
    const std::vector<PrintedCase> cases = {
        {"LabelLowered", "S72.0;FRACTURE DU COL DU FEMUR", false, true, "S72.0;fracture du col du femur\n"},
        {"AccentsInUtf8", "A01;F\xC9MUR \xC0 GAUCHE", false, true, "A01;f\xC3\x89mur \xC3\x80 gauche\n"},
        {"AccentsInCp1252", "A01;F\xC9MUR \xC0 GAUCHE", false, false, "A01;f\xC9mur \xC0 gauche\n"},
        {"CodeNotLowered", "AB12;X", false, false, "AB12;x\n"},
        {"NoSemicolon", "FRACTURE", false, true, ";fracture\n"},
        {"EmptyLabel", "Z99;", false, true, "Z99;\n"},
        {"RawAscii", "S72.0;FRACTURE", true, true, "S72.0;FRACTURE\r\n"},
        {"RawAccentsInUtf8", "A01;F\xC9MUR", true, true, "A01;F\xC3\x89MUR\r\n"},
        {"RawAccentsInCp1252", "A01;F\xC9MUR", true, false, "A01;F\xC9MUR\r\n"},
        {"RawWithoutSemicolon", "FRACTURE", true, false, "FRACTURE\r\n"},
    };
    for (const PrintedCase& c : cases) {
        const PrintedLines printed(c.raw, c.utf8);
        const Match match = MatchOf(c.line);
        // MostBytes is an upper bound and Write returns the end of what it wrote, so the
        // difference of pointers is the true length, 5 for "Z99;\n". A longer result would be
        // padded by resize with zero bytes and fail the comparison.
        std::string out(printed.MostBytes(match), '?');
        out.resize(static_cast<std::size_t>(printed.Write(match, out.data()) - out.data()));
        EXPECT_EQ(out, c.printed) << c.name;
    }
}

}  // namespace
}  // namespace talvane
