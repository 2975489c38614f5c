/*
 * Scans a base's lines in order for an entry that already holds a code.
 */
#include "RepeatedCode.h"

namespace talvane {

std::optional<std::size_t> LineHoldingCode(const BaseEntries& base, std::string_view code,
                                           std::optional<std::size_t> replaced) {
    if (replaced && base.LineAt(*replaced).IsEntry() && base.LineAt(*replaced).Code() == code) return std::nullopt;
    for (std::size_t i = 0; i < base.LineCount(); ++i) {
        const BaseEntries::Line& line = base.LineAt(i);
        // With `replaced` empty, `i != replaced` holds for every line, so an addition skips none.
        if (i != replaced && line.IsEntry() && line.Code() == code) return i;
    }
    return std::nullopt;
}

}  // namespace talvane
