#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "BaseChanges.h"
#include "Import.h"

namespace talvane {

// What an import did, and why it refused, told in French (UTF-8). Counts are written with a
// no-break space (U+00A0) between thousands: "42 880".

// The summary of an import that replaced its base, one sentence a line, each ended by '\n': the
// lines written out of the records read (and the workbook's sheet they were read from), the
// records skipped and why (so that the records read are the lines written and the records
// skipped, lines identical to one already written among them), the repeated codes, the characters replaced and
// dropped, the dated copy kept, and, for labels kept as written, that "Ignorer les accents" is
// what finds them. Only the lines that have something to tell are there.
std::string ImportSummary(const ImportRequest& request, const ImportOutcome& outcome);

// Why the import refused (outcome.refusal, not None), as the reason of a failure: lower case, no
// final stop.
std::string ImportRefusalReason(const ImportRequest& request, const ImportOutcome& outcome);

// The question asked before a base is replaced by one of fewer than half its lines: "La nouvelle
// base « CIM97.CSV » n'aurait que 18 lignes ; celle qu'elle remplace en a 42 880. Remplacer quand
// même ?"
std::string SmallerBaseQuestion(std::string_view targetName, std::int64_t lines, std::int64_t replacedLines);

// What changed from the replaced base to the new one, told as the summary's last sentence:
// "N codes nouveaux, M supprimés, K libellés modifiés par rapport à l'ancienne base.", or that
// nothing changed.
std::string ChangesSentence(const BaseChangeCounts& counts);
// The same sentence for an import that kept a dated copy, from that copy and the new base (read in
// the working folder, where the import wrote them); empty when no copy was kept. When they cannot
// be compared, the sentence says so with the reason: the import itself is done all the same.
std::string ReplacedBaseChanges(const ImportRequest& request, const ImportOutcome& outcome);

}  // namespace talvane
