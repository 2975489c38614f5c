#pragma once

#include <cstddef>

#include "Scan.h"

namespace talvane {

// How the terminal's look-up prints each answer, as the grid shows it: "CODE;label" and LF, the
// label's capitals lowered (A-Z only, as the grid's), or with `raw` the line as read and CR LF,
// as in the bases and in OUT.CSV. In UTF-8, or in Windows-1252 as the bases are. A line without
// ';' prints as ";label".
//
// A parallel scan's workers print with it (MatchWriter), and the look-up prints the matches they
// left to it the same way: the output is the same byte for byte whichever thread made it.
class PrintedLines : public MatchWriter {
public:
    PrintedLines(bool raw, bool utf8) : raw_(raw), utf8_(utf8) {}

    std::size_t MostBytes(const Match& match) const override;
    char* Write(const Match& match, char* to) const override;

private:
    bool raw_;
    bool utf8_;
};

}  // namespace talvane
