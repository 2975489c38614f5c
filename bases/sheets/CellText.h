#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvane::sheets {

// How a cell's content becomes the text of its field, the same for every kind of workbook:
// - a text: as written, each CR LF and each lone CR made one LF (a label's line break is LF);
// - a number whose value is an integer (below 2^53 in size): its digits, without ".0" or an
//   exponent, with leading zeros up to the digits its format shows when that format is made of
//   zeros only ("00" shows 1 as "01", "000" 7 as "007"; "0" and "General" add none);
// - any other number: the shortest decimal that reads back as the same number, with a decimal
//   comma as a French office suite shows it ("523,43", "1e+20" past 2^53);
// - a boolean: "VRAI" or "FAUX".
// Where a workbook keeps the text a cell shows (.ods), that text is the cell's instead.

void AppendNumberText(double value, std::size_t zeroDigits, std::string& out);
// The digits a number format shows at least when it is made of zeros only, else 0.
std::size_t ZeroDigitsOf(std::string_view formatCode);
void AppendBooleanText(bool value, std::string& out);
// Appends `text` with its line ends made LF.
void AppendWithLineFeeds(std::string_view text, std::string& out);

}  // namespace talvane::sheets
