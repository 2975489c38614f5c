#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "BaseEntries.h"

namespace talvane {

// A code already in the base. Codes are compared byte for byte as the base writes them, so the
// code a user types is compared once it is in that form (CodeFromTyped: raised, capitals without
// accents, no padding): "s720" typed is the base's "S720", while "S72.0" and "S720" are two codes.
//
// The entry that already holds `code` when writing it would make one more entry of that code:
// adding it (without `replaced`), or writing it over the entry at line `replaced` (a change).
// Of such entries, the first in the base's order other than `replaced`; nullopt when the write
// makes none: no other entry has the code, or the entry replaced has it already (a change that
// keeps its entry's code, in a base that held it twice before, adds no entry of it).
std::optional<std::size_t> LineHoldingCode(const BaseEntries& base, std::string_view code,
                                           std::optional<std::size_t> replaced = std::nullopt);

}  // namespace talvane
