#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talvane {

// Which columns of a published list most likely hold the code and the label, from its first
// records (UTF-8, the header record first when `header`), so that a list imports right without
// the user counting columns. Values are judged trimmed: a code padded with spaces is a code.
//
// The code:
// - with a header, the first column whose title word is CODE (see ColumnTitleWord: "Code",
//   "Code acte", "CODE_CIM"), wherever it stands;
// - otherwise the column most like a code column among those that are one: every value there is
//   a short token (see CodeToken.h: no inner space or tab, at most 20 bytes once trimmed), and
//   the values are nearly all different: of the n records with a value there, at most
//   max(1, n / 10) repeat an earlier value (a list may give a code twice). A column of a
//   handful of values (types, flags, activity numbers) repeats them and is never the code,
//   wherever it stands. Most like a code column: the one whose values nearly all (nine in ten)
//   mix letters and digits, as A00, S720 and YYYY010 do; then the one whose values nearly all
//   hold a digit; then the one with the larger share of different values; then the first;
// - no column like that: the first.
// The label: with a header, among the columns whose title word is LIBELLE, LABEL, INTITULE,
// DESIGNATION or DESCRIPTION (else among all the others), the one whose values are longest on
// average, the full label where a list gives a short and a long one; the first of equals.
// A list of one column gives code 0 and label 0, which an import refuses.
struct ColumnGuess {
    std::size_t code = 0;
    std::size_t label = 1;
};

ColumnGuess GuessColumns(const std::vector<std::vector<std::string>>& records, bool header);

}  // namespace talvane
