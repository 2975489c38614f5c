#pragma once

#include <string>

#include "Import.h"

namespace talvane {

// What an import did, told in French (UTF-8), one sentence a line, each ended by '\n': the lines
// written out of the records read, the records skipped and why, the repeated codes, the characters
// replaced and dropped, the dated copy kept, and, for labels kept as written, that "Ignorer les
// accents" is what finds them. Only the lines that have something to tell are there.
std::string ImportSummary(const ImportRequest& request, const ImportOutcome& outcome);

}  // namespace talvane
