#pragma once

#include <string>

namespace talvane::bench {

// The synthetic list to import: shaped like a published code list, UTF-8 without byte order mark,
// LF line ends, '|' between a code, a label in lower case with accents (é, è, ê, ï, ô, œ, ...) and
// a level, under a header line; the codes in order, about 60 bytes a line, the same for the same
// line count. Every character of it has a place in Windows-1252.
inline constexpr int kListLines = 1'000'000;

// Writes the header and `lines` entries into `path` and waits until they are on the disk.
void WriteList(const std::string& path, int lines);

}  // namespace talvane::bench
