#pragma once

#include <algorithm>
#include <vector>

namespace talvane::bench {

// The middle value (the upper middle one for an even count); 0 for none.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace talvane::bench
