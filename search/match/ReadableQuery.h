#pragma once

#include <string>

#include "MatchRule.h"

namespace talvane {

// A query as its reader reads it, wherever the program writes one (the recent searches, the
// queries offered when nothing is found, the result page's heading): in each group (Trouve1 to
// Trouve3, then the synonym's Trouve4 to Trouve6) the fields that hold more than blanks, their
// blanks trimmed, joined by " + " in field order; the groups that hold any joined by " ou ":
// « FRACTURE + COL ou LUXATION ». Empty when no field holds a term. The bytes are the fields'
// own (Windows-1252).
std::string ReadableQuery(const QueryFields& fields);

}  // namespace talvane
