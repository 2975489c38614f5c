#include "SpellingFilter.h"

#include <bit>

#include "Cp1252.h"

namespace talvane::suggest {

std::uint32_t SpellingLetterSet(std::string_view word) {
    std::uint32_t set = 0;
    for (const char c : word) {
        const unsigned char folded = cp1252::FoldLetter(static_cast<unsigned char>(c));
        if (folded == 'H') continue;
        if (folded >= 'A' && folded <= 'Z')
            set |= std::uint32_t{1} << (folded == 'F' ? 'P' - 'A' : folded - 'A');
        else
            set |= std::uint32_t{1} << 31;
    }
    return set;
}

int LeastDistanceForSets(std::uint32_t a, std::uint32_t b) {
    const int differing = std::popcount(a ^ b);
    return 10 * ((differing + 1) / 2);
}

}  // namespace talvane::suggest
