#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace talvane {

// The three files a search can read, by bare name in the working directory.
inline constexpr const char* kDiagnosticsFile = "CIM97.CSV";
inline constexpr const char* kProceduresFile = "CDAM97.CSV";
inline constexpr const char* kPreviousAnswersFile = "OUT.CSV";

// The one record shared by base selection, the search and the report.
struct SearchState {
    std::string CurrentSourceFile;   // "CIM97.CSV", "CDAM97.CSV" or "OUT.CSV"; empty before the first selection
    std::int32_t BaseLineCount = 0;  // lines counted when a base was last selected
    std::int32_t LinesRead = 0;      // lines read by the running or last search
    std::int32_t ResultCount = 0;    // matches of the last search
    bool PrintFontChosen = false;    // the font dialog has been opened at least once
    bool IgnoreAccents = false;      // searches compare terms and lines with case and accents folded
};

// The six query fields as Windows-1252 bytes: Trouve1 to Trouve6.
using QueryFields = std::array<std::string, 6>;

}  // namespace talvane
