#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace talvane::bench {

// The middle value (the upper middle one for an even count); 0 for none.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 2000000 as "2,000,000" (a count, never negative).
inline std::string Thousands(unsigned long long value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace talvane::bench
