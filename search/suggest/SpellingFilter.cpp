#include "SpellingFilter.h"

#include <algorithm>
#include <bit>

#include "Cp1252.h"

namespace talvane::suggest {

SpellingKey SpellingKeyOf(std::string_view word) {
    SpellingKey key;
    for (const char c : word) {
        const unsigned char folded = cp1252::FoldLetter(static_cast<unsigned char>(c));
        if (folded == 'H') continue;
        ++key.length;
        if (folded >= 'A' && folded <= 'Z')
            key.letters |= std::uint32_t{1} << (folded == 'F' ? 'P' - 'A' : folded - 'A');
        else
            key.letters |= std::uint32_t{1} << 31;
    }
    return key;
}

int LeastDistance(const SpellingKey& a, const SpellingKey& b) {
    const int edits = std::max(std::popcount(a.letters & ~b.letters), std::popcount(b.letters & ~a.letters));
    const int lengthGap =
        a.length > b.length ? static_cast<int>(a.length - b.length) : static_cast<int>(b.length - a.length);
    return 10 * edits + 3 * std::max(0, lengthGap - edits);
}

}  // namespace talvane::suggest
