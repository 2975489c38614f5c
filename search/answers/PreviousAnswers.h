#pragma once

#include <cstdint>
#include <string>

#include "AnswerPlace.h"

namespace talvane {

// Which answers a narrowing reads ("Les Réponses déja affichées", "talvane cherche --reponses"):
// only those this user's last search over a base wrote.
//
// - With a receipt (AnswerReceipt): the file it names, as long as it is still the file written
//   (device, inode, size, time). The working folder's "OUT.CSV" replaced since (by another coder,
//   another program) is never read: the private copy a shared folder keeps is read instead, and
//   the notice says so; without a copy, the narrowing is refused, naming who replaced it and when.
//   Answers the receipt names that are gone read as the working folder's "OUT.CSV": the front
//   ends tell a missing file as they always have.
// - Without a receipt (no search yet, or answers from before receipts): the working folder's
//   "OUT.CSV", as always, when this user owns it or it is missing; one of another user's is
//   refused the same way.
struct PreviousAnswers {
    bool refused = false;
    std::string file;     // the file to read, when not refused
    std::string notice;   // when the answers are read from elsewhere than "OUT.CSV": a French sentence
    std::string refusal;  // why not, in French, when refused
};

PreviousAnswers ChoosePreviousAnswers(const AnswerPlace& place);

// "le 14/03/2025 à 09:05", in the local time.
std::string FrenchDateAndTime(std::int64_t secondsSinceEpoch);

}  // namespace talvane
