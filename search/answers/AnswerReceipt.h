#pragma once

#include <optional>
#include <string>

#include "AnswerPlace.h"
#include "FileIdentity.h"

namespace talvane {

// What this user's last store in a working folder wrote: where the answers went and the file they
// made; in a shared folder, the private copy kept too. Written in the user's own folder for that
// working folder after each store, so that a narrowing reads only this user's answers.
struct AnswerReceipt {
    enum class Where { WorkFolder, OwnFolder };
    Where where = Where::WorkFolder;
    FileIdentity answers;
    std::optional<FileIdentity> copy;  // AnswerPlace::OwnAnswersFile, in a shared folder
};

// The receipt of the place, or nothing when there is none or it cannot be read as one.
std::optional<AnswerReceipt> ReadReceipt(const AnswerPlace& place);
// Writes the receipt whole in place of the previous one, 0600. False when it could not be
// written (the own folder must be prepared first).
bool WriteReceipt(const AnswerPlace& place, const AnswerReceipt& receipt);

}  // namespace talvane
