#pragma once

#include <cstdint>
#include <string_view>

namespace talvane::suggest {

// Codes compared as read without their dots (S72.0 as S720), byte by byte: negative, zero or
// positive as `code` comes before, with or after `other` so read. Neither is copied.
int CompareDotless(std::string_view code, std::string_view other);
// Whether `code` read without its dots begins with `prefix` read so.
bool DotlessStartsWith(std::string_view code, std::string_view prefix);

// The first eight bytes of a code read without its dots, as one number whose order is theirs:
// shorter forms padded with zero bytes (S72 before S720), a code of dots alone 0. Two codes whose
// keys differ compare as their keys by CompareDotless; equal keys leave it to CompareDotless.
std::uint64_t DotlessKey(std::string_view code);
// Whether `code` comes before `other` read without their dots, and as written when those are
// equal: the order a base's codes usually follow (S72, S72.0, S72.00, S72.1). `codeKey` and
// `otherKey` are their DotlessKey.
bool CodeBefore(std::string_view code, std::uint64_t codeKey, std::string_view other, std::uint64_t otherKey);

}  // namespace talvane::suggest
