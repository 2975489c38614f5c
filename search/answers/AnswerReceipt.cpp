/*
 * Turns an AnswerReceipt into a short text of "key=value" lines in the user's own folder, and
 * reads it back. The reader is strict: an unreadable file, an unknown line or a malformed number
 * gives no receipt rather than a partial one. Both directions share the key constants and the
 * order of the four identity numbers, so a change to the format has to be made on both sides.
 */
#include "AnswerReceipt.h"

#include <charconv>
#include <fstream>
#include <string_view>

#include <sys/stat.h>

#include "FileIo.h"
#include "ReplacedFile.h"

namespace talvane {

namespace {

// The first line of every receipt; a file without it is no receipt of this version.
constexpr std::string_view kHeading = "talvane-recu 1";
constexpr std::string_view kWhereKey = "lieu=";
constexpr std::string_view kAnswersKey = "reponses=";
constexpr std::string_view kCopyKey = "copie=";
constexpr std::string_view kWorkFolder = "dossier";
constexpr std::string_view kOwnFolder = "personnel";
// A receipt is a few lines: anything larger is not one.
constexpr std::streamsize kLargestReceipt = 1024;

std::string Written(const FileIdentity& identity) {
    return std::to_string(identity.device) + ' ' + std::to_string(identity.inode) + ' ' +
           std::to_string(identity.size) + ' ' + std::to_string(identity.modifiedNs);
}

// Takes one number off the front of `text`: "12 34" gives 12 and leaves " 34". The spaces are
// skipped here because from_chars accepts none, and a value too large for Number is a failure, not
// a clamped result.
template <class Number>
bool ReadNumber(std::string_view& text, Number& number) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// Exactly four numbers: a fifth, or even a trailing space, leaves `text` non-empty and is refused.
std::optional<FileIdentity> ReadIdentity(std::string_view text) {
    FileIdentity identity;
    if (!ReadNumber(text, identity.device) || !ReadNumber(text, identity.inode) || !ReadNumber(text, identity.size) ||
        !ReadNumber(text, identity.modifiedNs) || !text.empty())
        return std::nullopt;
    return identity;
}

}  // namespace

std::optional<AnswerReceipt> ReadReceipt(const AnswerPlace& place) {
    if (!place.Known()) return std::nullopt;
    std::ifstream in(place.ReceiptFile(), std::ios::binary);
    std::string text(static_cast<std::size_t>(kLargestReceipt), '\0');
    in.read(text.data(), kLargestReceipt);
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A full buffer may be only the start of a longer file, so 1023 bytes is the most that is
    // accepted.
    if (text.size() >= static_cast<std::size_t>(kLargestReceipt)) return std::nullopt;

    AnswerReceipt receipt;
    bool headed = false, placed = false, identified = false;
    std::string_view rest = text;
    while (!rest.empty()) {
        // Without its line end, a last number cut from 812 to 81 would still parse, as another
        // file's identity.
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (!headed) {
            if (line != kHeading) return std::nullopt;
            headed = true;
        } else if (line.starts_with(kWhereKey)) {
            const std::string_view where = line.substr(kWhereKey.size());
            if (where != kWorkFolder && where != kOwnFolder) return std::nullopt;
            receipt.where = where == kWorkFolder ? AnswerReceipt::Where::WorkFolder : AnswerReceipt::Where::OwnFolder;
            placed = true;
        } else if (line.starts_with(kAnswersKey)) {
            const std::optional<FileIdentity> answers = ReadIdentity(line.substr(kAnswersKey.size()));
            if (!answers) return std::nullopt;
            receipt.answers = *answers;
            identified = true;
        } else if (line.starts_with(kCopyKey)) {
            // The copy line may be absent, but a malformed one voids the whole receipt.
            receipt.copy = ReadIdentity(line.substr(kCopyKey.size()));
            if (!receipt.copy) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // A missing or empty file also ends here: nothing was read, so the loop never ran.
    if (!placed || !identified) return std::nullopt;
    return receipt;
}

bool WriteReceipt(const AnswerPlace& place, const AnswerReceipt& receipt) {
    if (!place.Known()) return false;
    std::string text(kHeading);
    text.append("\n").append(kWhereKey);
    text.append(receipt.where == AnswerReceipt::Where::WorkFolder ? kWorkFolder : kOwnFolder).append("\n");
    text.append(kAnswersKey).append(Written(receipt.answers)).append("\n");
    if (receipt.copy) text.append(kCopyKey).append(Written(*receipt.copy)).append("\n");
    ReplacedFile file;
    if (!file.Begin(place.ReceiptFile())) return false;
    // The rights are narrowed before the text is written, so its content is never in a file with
    // wider ones.
    if (::fchmod(file.Fd(), 0600) != 0 || !WriteAll(file.Fd(), text)) return file.Fail(errno);
    return file.Commit();
}

}  // namespace talvane
