#pragma once

#include <string>

#include "BaseChanges.h"
#include "Import.h"

namespace talvane {

// What an import did, told in French (UTF-8), one sentence a line, each ended by '\n': the lines
// written out of the records read, the records skipped and why, the repeated codes, the characters
// replaced and dropped, the dated copy kept, and, for labels kept as written, that "Ignorer les
// accents" is what finds them. Only the lines that have something to tell are there.
std::string ImportSummary(const ImportRequest& request, const ImportOutcome& outcome);

// What changed from the replaced base to the new one, told as the summary's last sentence:
// "N codes nouveaux, M supprimés, K libellés modifiés par rapport à l'ancienne base.", or that
// nothing changed.
std::string ChangesSentence(const BaseChangeCounts& counts);
// The same sentence for an import that kept a dated copy, from that copy and the new base (read in
// the working folder, where the import wrote them); empty when no copy was kept. When they cannot
// be compared, the sentence says so with the reason: the import itself is done all the same.
std::string ReplacedBaseChanges(const ImportRequest& request, const ImportOutcome& outcome);

}  // namespace talvane
