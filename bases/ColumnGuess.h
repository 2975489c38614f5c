#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talvane {

// Which columns of a published list most likely hold the code and the label, from its first
// records (the header record first when `header`), so that a list imports right without the user
// counting columns:
// - the code: with a header, the first column named "code…"; otherwise the first column whose
//   values are short words (no space, at most 20 bytes), as codes are;
// - the label: with a header, among the columns named "libellé…", "label…", "intitulé…" or
//   "désignation…" (else among all the others), the one whose values are longest on average,
//   the full label where a list gives a short and a long one.
// A list of one column gives code 0 and label 0, which an import refuses.
struct ColumnGuess {
    std::size_t code = 0;
    std::size_t label = 1;
};

ColumnGuess GuessColumns(const std::vector<std::vector<std::string>>& records, bool header);

}  // namespace talvane
