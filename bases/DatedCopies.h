#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvane {

// The dated copies of a base: the replaced bases that every import, save and restore keeps beside
// it (see BaseReplace and DatedName).
//
// A file is a dated copy of the base "CIM97.CSV" only when its name is exactly one DatedName
// makes for it: "CIM97-<day>.CSV" (number 1) or "CIM97-<day>-<number>.CSV" with a number from 2
// on, written without leading zero, where the day is a date of the calendar written
// "YYYY-MM-DD". The name is compared byte for byte: "CIM97-2026-12-14.csv", "CIM97X-2026-12-14.CSV",
// "CIM97-2026-12-14-1.CSV" or "CIM97-2026-13-01.CSV" are not copies of "CIM97.CSV".
//
// They lie in the base's folder, or for a base that is a symbolic link in the folder of the file
// its links lead to (see BaseLinks.h), where BaseReplace keeps them.

// What a dated name tells: the name of the base it is a copy of (in the same folder), its day,
// its number.
struct DatedCopyName {
    std::string base;  // "CIM97.CSV"
    std::string day;   // "2026-12-14"
    int number = 1;    // 1 for "CIM97-2026-12-14.CSV", 2 for "CIM97-2026-12-14-2.CSV"…

    bool operator==(const DatedCopyName&) const = default;
};

// The base a file name (no folder) is a dated copy of, or nullopt when it is no dated name.
std::optional<DatedCopyName> ReadDatedName(std::string_view fileName);

struct DatedCopy {
    std::string path;  // the base's folder as given (or as its links gave it), then the name
    std::string day;
    int number = 1;
    // Its lines as the search counts them (see BaseLineCount.h), when it could be read.
    std::int64_t lines = 0;
    std::string error;  // why its lines could not be counted (a folder in its place…), in French
};

struct DatedCopies {
    std::vector<DatedCopy> copies;  // the newest first: by day, then by number, both descending
    std::string folder;             // where they were looked for: "." or the folder with its '/'
    std::string error;              // why that folder could not be read, in French; empty when read
};

// The dated copies of the base `path` (which need not exist: a base removed may still have
// copies), each with its lines counted.
DatedCopies FindDatedCopies(const std::string& path);

// "14/12/2026" for the day "2026-12-14".
std::string FrenchDay(std::string_view day);
// A copy as the user is told of it: "copie du 14/12/2026" for number 1, "copie n° 2 du
// 14/12/2026" from 2 on.
std::string CopyTitle(const DatedCopy& copy);

}  // namespace talvane
