#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "AnswerPlace.h"

namespace talvane {

// Which file a name holds: a file written anew, or replaced by another one, is another file even
// with the same name and the same size. The time to the nanosecond tells apart two files written
// in the same second that reused an inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // since the epoch

    static FileIdentity Of(const struct stat& status);
    bool operator==(const FileIdentity&) const = default;
};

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
