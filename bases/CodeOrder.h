#pragma once

#include <cstddef>
#include <string_view>

#include "BaseEntries.h"

namespace talvane {

// The order of codes in a base, the one the import reads a published list's order by: codes are
// compared byte for byte as the base writes them, each byte unsigned (as std::string_view
// compares), and a code comes before every longer code it begins. So "S72" < "S72.0" < "S72.9"
// < "S720" < "S7200" < "S73": a dot comes before every digit and letter.
inline bool CodeBefore(std::string_view first, std::string_view second) { return first < second; }

// Whether the base is in code order: the code of each of its entries is the code of the entry
// before it or comes after it (CodeBefore). Lines that are no entries (a heading, an empty line)
// do not count; a base with fewer than two entries is in order.
bool InCodeOrder(const BaseEntries& base);

// The line index where a new entry of `code` goes (for BaseEntries::Insert):
// - in a base in code order, before the first entry whose code comes after `code`, so after the
//   entries of `code` itself; when no code comes after it, right after the last entry, before
//   the lines that close the base;
// - in a base not in code order, or without entries, after its last line (EndOfLines).
std::size_t PlaceOfNewEntry(const BaseEntries& base, std::string_view code);

}  // namespace talvane
