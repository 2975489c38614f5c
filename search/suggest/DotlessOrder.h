#pragma once

#include <string_view>

namespace talvane::suggest {

// Codes compared as read without their dots (S72.0 as S720), byte by byte: negative, zero or
// positive as `code` comes before, with or after `other` so read. Neither is copied.
int CompareDotless(std::string_view code, std::string_view other);
// Whether `code` read without its dots begins with `prefix` read so.
bool DotlessStartsWith(std::string_view code, std::string_view prefix);

}  // namespace talvane::suggest
