#pragma once

#include <fstream>
#include <string>

namespace talvane::bench {

// The synthetic base: lines shaped like real entries (code ; upper-case label, CR LF, about
// 60 bytes a line), the same for the same line count.
inline constexpr int kBaseLines = 2'000'000;
// A base of a real list's size, for the costs that grow with the base (the suggestions').
inline constexpr int kSmallBaseLines = 50'000;
// Every other line holds this word: a search that finds half the lines.
inline constexpr const char* kCommonTerm = "FRACTURE";
// One line in 200,000 holds this word: a search that finds a handful of lines.
inline constexpr const char* kRareTerm = "XYLOPHAGIE";
// A short code: the codes run A00.0 to Z99.9, so this one starts about one line in 2,600.
inline constexpr const char* kShortCode = "S72";
// A label word on about one line in eight: with kCommonTerm, an AND query.
inline constexpr const char* kSecondTerm = "FEMUR";

// Writes `lines` lines into `path` and waits until they are on the disk.
void WriteBase(const std::string& path, int lines);

// Two bases to compare, of `lines` lines each and unique codes: the new one is the old one with
// one label in 100 changed, one code in 250 gone, as many new codes at its end, and one pair of
// lines in 1000 swapped.
inline constexpr int kComparedLines = 1'000'000;
void WriteComparedBases(const std::string& oldPath, const std::string& newPath, int lines);

// Writes what is left of a synthetic file, closes it and waits until it is on the disk, so that
// no write-back of it runs while processes are timed.
void FinishOnDisk(std::ofstream& file, const std::string& rest, const std::string& path);

}  // namespace talvane::bench
