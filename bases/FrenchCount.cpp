/*
 * Writes counts as French text, FrenchCount adding the noun to FrenchNumber's grouped digits.
 */
#include "FrenchCount.h"

namespace talvane {

std::string FrenchNumber(std::int64_t n) {
    constexpr std::string_view kThousandsSpace = "\u00A0";
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string text = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For 42880 the space precedes index 2, where three digits remain; `i > 0` keeps 880 from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += kThousandsSpace;
        text += digits[i];
    }
    return text;
}

std::string FrenchCount(std::int64_t n, std::string_view one, std::string_view many) {
    return FrenchNumber(n) + " " + std::string(n > 1 ? many : one);
}

}  // namespace talvane
