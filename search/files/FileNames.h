#pragma once

namespace talvane {

// The three files a search can read, by bare name in the working folder.
inline constexpr const char* kDiagnosticsFile = "CIM97.CSV";
inline constexpr const char* kProceduresFile = "CDAM97.CSV";
// The answers of the last search over a base, and the source of a narrower search.
inline constexpr const char* kPreviousAnswersFile = "OUT.CSV";

}  // namespace talvane
