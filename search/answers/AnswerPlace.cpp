#include "AnswerPlace.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "FileNames.h"
#include "ReplacedFile.h"

namespace talvane {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;
constexpr const char* kFolderNameFile = "dossier.txt";
constexpr const char* kReceiptFile = "recu";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Joined(const std::string& folder, std::string_view name) {
    std::string joined = folder;
    if (!joined.ends_with('/')) joined.push_back('/');
    return joined.append(name);
}

// FNV-1a over the path's bytes: stable from one run and one version to the next, which the
// folder's name must be.
std::string PathHash(std::string_view path) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    char digits[17] = {};
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// One folder made 0700 (or found, and made 0700 again): it must be a folder of this user's, not a
// link, so that nothing of the answers lands where someone else chose.
bool PrivateFolder(const std::string& folder, std::string& reason) {
    if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        reason = "impossible de créer le dossier « " + folder + " » : " + FrenchReason(errno);
        return false;
    }
    struct stat seen {};
    if (::lstat(folder.c_str(), &seen) != 0 || !S_ISDIR(seen.st_mode) || seen.st_uid != ::geteuid()) {
        reason = "« " + folder + " » n'est pas un dossier à vous";
        return false;
    }
    if ((seen.st_mode & 07777) != kPrivateFolderMode && ::chmod(folder.c_str(), kPrivateFolderMode) != 0) {
        reason = "impossible de protéger le dossier « " + folder + " » : " + FrenchReason(errno);
        return false;
    }
    return true;
}

// The folders above the state folder are the user's ordinary ones (~/.local/state): made when
// missing, 0700 as the desktop's rules ask, and otherwise left as they are.
bool FoldersAbove(const std::string& folder, std::string& reason) {
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string above = folder.substr(0, slash);
        if (::mkdir(above.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            reason = "impossible de créer le dossier « " + above + " » : " + FrenchReason(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string AnswerPlace::OwnAnswersFile() const { return Joined(ownFolder, kPreviousAnswersFile); }

std::string AnswerPlace::ReceiptFile() const { return Joined(ownFolder, kReceiptFile); }

std::string UserStateFolder() {
    std::string state = Environment("XDG_STATE_HOME");
    if (state.empty() || !state.starts_with('/')) {
        const std::string home = Environment("HOME");
        state = Joined(home.empty() ? "/" : home, ".local/state");
    }
    return Joined(state, "talvane");
}

AnswerPlace PlaceOf(const std::string& realFolder, const std::string& stateFolder) {
    AnswerPlace place;
    if (realFolder.empty() || stateFolder.empty()) return place;
    place.workFolder = realFolder;
    place.ownFolder = Joined(stateFolder, PathHash(realFolder));
    struct stat folder {};
    if (::stat(realFolder.c_str(), &folder) != 0) return place;
    const uid_t user = ::geteuid();
    place.shared = folder.st_uid != user || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // In a sticky folder only the file's owner, the folder's owner or root may rename over a
    // file: the kernel's rule, asked before writing anything rather than found out at the end.
    struct stat answers {};
    place.othersAnswersStay = (folder.st_mode & S_ISVTX) != 0 && user != 0 && folder.st_uid != user &&
                              ::lstat(Joined(realFolder, kPreviousAnswersFile).c_str(), &answers) == 0 &&
                              answers.st_uid != user;
    return place;
}

AnswerPlace PlaceOfCurrentFolder() {
    // getcwd gives the real path: the same folder reached through a link is the same place.
    char* const here = ::getcwd(nullptr, 0);
    if (here == nullptr) return {};
    const std::string folder = here;
    std::free(here);  // NOLINT(cppcoreguidelines-no-malloc): getcwd's own buffer
    return PlaceOf(folder, UserStateFolder());
}

bool RefusesNewFiles(int error) { return error == EACCES || error == EPERM || error == EROFS; }

bool PrepareOwnFolder(const AnswerPlace& place, std::string& reason) {
    if (!place.Known()) {
        reason = "le dossier de travail est introuvable";
        return false;
    }
    const std::string state = place.ownFolder.substr(0, place.ownFolder.rfind('/'));
    if (!FoldersAbove(state, reason) || !PrivateFolder(state, reason) || !PrivateFolder(place.ownFolder, reason))
        return false;
    // The name of the working folder, for whoever looks in the user's folder; written once.
    const std::string nameFile = Joined(place.ownFolder, kFolderNameFile);
    if (::access(nameFile.c_str(), F_OK) == 0) return true;
    ReplacedFile file;
    if (file.Begin(nameFile) && ::fchmod(file.Fd(), kPrivateFileMode) == 0 &&
        WriteAll(file.Fd(), "Réponses de Talvane pour le dossier : " + place.workFolder + "\n") && file.Commit())
        return true;
    if (!file.Failed()) file.Fail(errno);
    reason = "impossible d'écrire « " + nameFile + " » : " + file.Error();
    return false;
}

std::string KeptElsewhereNotice(const AnswerPlace& place) {
    return "le dossier « " + place.workFolder +
           " » n'accepte pas de nouveau fichier : les réponses sont gardées dans « " + place.OwnAnswersFile() + " »";
}

}  // namespace talvane
