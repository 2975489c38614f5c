/*
 * Checks that a base's entries never step back in code, and relies on that order to place a new
 * entry in one forward scan.
 */
#include "CodeOrder.h"

#include <optional>

namespace talvane {

bool InCodeOrder(const BaseEntries& base) {
    std::optional<std::string_view> previous;
    for (std::size_t i = 0; i < base.LineCount(); ++i) {
        const BaseEntries::Line& line = base.LineAt(i);
        if (!line.IsEntry()) continue;
        if (previous && CodeBefore(line.Code(), *previous)) return false;
        previous = line.Code();
    }
    return true;
}

std::size_t PlaceOfNewEntry(const BaseEntries& base, std::string_view code) {
    if (!InCodeOrder(base)) return base.EndOfLines();
    std::optional<std::size_t> lastEntry;
    for (std::size_t i = 0; i < base.LineCount(); ++i) {
        const BaseEntries::Line& line = base.LineAt(i);
        if (!line.IsEntry()) continue;
        // Being strict, the test passes over equal codes: a second S72 goes after the first,
        // before S72.0.
        if (CodeBefore(code, line.Code())) return i;
        lastEntry = i;
    }
    // lastEntry is still unset here when the base has no entries.
    return lastEntry ? *lastEntry + 1 : base.EndOfLines();
}

}  // namespace talvane
