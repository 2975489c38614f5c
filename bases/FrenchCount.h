#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talvane {

// A count as French text: "42 880", a no-break space (U+00A0) between thousands, so that it is
// read at a glance and never broken across two lines.
std::string FrenchNumber(std::int64_t n);
// "0 ligne", "1 ligne", "42 880 lignes": the singular up to 1, as French counts.
std::string FrenchCount(std::int64_t n, std::string_view one, std::string_view many);

}  // namespace talvane
