/*
 * Decides which answers file a narrowing may read, by comparing the files on disk now with what
 * the user's receipt says was written. ChoosePreviousAnswers takes the identity of the working
 * folder's file and, when there is a receipt, of the own folder's, then looks for the one the
 * receipt names. When a file is there but nothing matches, the refusal is built from that file's
 * owner and time. A missing file is no refusal: a name is still returned, for the caller to find
 * it missing.
 */
#include "PreviousAnswers.h"

#include <array>
#include <cerrno>
#include <ctime>
#include <optional>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AnswerReceipt.h"
#include "FileNames.h"

namespace talvane {

namespace {

// The file's identity, or nothing when it is missing or is no plain file.
std::optional<FileIdentity> IdentityOf(const std::string& fileName, struct stat& status) {
    // lstat does not follow links, so a link counts as no plain file. Callers use status only when
    // an identity came back.
    if (::lstat(fileName.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return FileIdentity::Of(status);
}

// The owner's login, or their number when the system knows no name for it.
std::string OwnerName(uid_t owner) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no limit to tell, hence the fallback size.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    // An unknown number is no error: the call returns 0 and leaves found null.
    if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0')
        return found->pw_name;
    return "n° " + std::to_string(owner);
}

PreviousAnswers Read(const std::string& file, std::string notice = {}) { return {false, file, std::move(notice), {}}; }

// "par l'utilisateur b.martin, le 14/03/2025 à 09:05": who last wrote the file, and when.
std::string ReplacedBy(const struct stat& answers) {
    const std::string who = answers.st_uid == ::geteuid() ? "vous-même (une autre fenêtre ou un autre programme)"
                                                          : "l'utilisateur " + OwnerName(answers.st_uid);
    return "par " + who + ", " + FrenchDateAndTime(answers.st_mtim.tv_sec);
}

PreviousAnswers Refused(const struct stat& answers) {
    return {true,
            {},
            {},
            std::string("« ") + kPreviousAnswersFile +
                " » ne contient pas les réponses de votre dernière recherche : il a été écrit " + ReplacedBy(answers) +
                ". Refaites la recherche dans les Diagnostics ou les Actes avant de l'affiner"};
}

}  // namespace

std::string FrenchDateAndTime(std::int64_t secondsSinceEpoch) {
    const auto seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) return "à une date inconnue";
    std::array<char, 64> text{};
    if (std::strftime(text.data(), text.size(), "le %d/%m/%Y à %H:%M", &local) == 0) return "à une date inconnue";
    return text.data();
}

PreviousAnswers ChoosePreviousAnswers(const AnswerPlace& place) {
    const std::optional<AnswerReceipt> receipt = ReadReceipt(place);
    struct stat here {};
    const std::optional<FileIdentity> hereNow = IdentityOf(kPreviousAnswersFile, here);
    if (!receipt) {
        if (hereNow && here.st_uid != ::geteuid()) return Refused(here);
        return Read(kPreviousAnswersFile);
    }
    struct stat own {};
    const std::optional<FileIdentity> ownNow = IdentityOf(place.OwnAnswersFile(), own);
    if (receipt->where == AnswerReceipt::Where::OwnFolder) {
        if (ownNow == receipt->answers) return Read(place.OwnAnswersFile());
        // Replaced only by the user's own doing: nothing of another user's can be there.
        if (ownNow) return Refused(own);
        return Read(kPreviousAnswersFile);
    }
    // Say the receipt holds inode 41 here and 57 for the copy: if the file here is now 63, this
    // test fails and the next one picks the copy.
    if (hereNow == receipt->answers) return Read(kPreviousAnswersFile);
    // Two empty optionals compare equal: without the first test, a receipt with no copy and a
    // missing own file would pass for a match.
    if (receipt->copy && ownNow == receipt->copy) {
        const std::string copy = "vos réponses sont lues dans votre copie « " + place.OwnAnswersFile() + " »";
        return Read(place.OwnAnswersFile(), std::string("« ") + kPreviousAnswersFile + " » " +
                                                (hereNow ? "a été remplacé " + ReplacedBy(here) : "a disparu") + " : " +
                                                copy);
    }
    // Even a file this user wrote is refused, since it no longer matches the receipt.
    if (hereNow) return Refused(here);
    return Read(kPreviousAnswersFile);
}

}  // namespace talvane
