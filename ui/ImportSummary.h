#pragma once

#include <QString>

#include "Import.h"

namespace talvane {

// What an import that replaced its base did, in French, one fact a line: the rows read, the
// lines written, the rows left out and why, the codes met more than once, the characters the
// base's form changed, and the dated copy of the replaced base (or that the base is new).
QString ImportSummary(const ImportRequest& request, const ImportOutcome& outcome);

}  // namespace talvane
