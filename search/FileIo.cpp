/*
 * Wraps the POSIX read and write calls so that an interrupting signal is not taken for a failure,
 * and turns an errno value into a text to show. Both I/O functions leave errno as the failing call
 * set it, so it has to be picked up before another system call changes it.
 */
#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <unistd.h>

namespace talvane {

std::string FrenchReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "plus de place sur le disque";
        case EROFS:
            return "support en lecture seule";
        case EACCES:
        case EPERM:
            return "permission refusée";
        case ENOENT:
            return "fichier ou dossier introuvable";
        case EISDIR:
            return "c'est un dossier, pas un fichier";
        case EIO:
            return "erreur d'entrée-sortie";
        case ENOMEM:
            return "mémoire insuffisante";
        case ENOTDIR:
            return "un élément du chemin n'est pas un dossier";
        // CodingBaseReader::Open sets EINVAL itself for what is neither a regular file nor a
        // directory, hence this wording.
        case EINVAL:
            return "ce n'est pas un fichier ordinaire";
        case EFBIG:
            return "fichier trop grand";
        case EMFILE:
        case ENFILE:
            return "trop de fichiers ouverts";
        case ENAMETOOLONG:
            return "nom de fichier trop long";
        case ELOOP:
            return "trop de liens symboliques";
        case ETXTBSY:
        case EBUSY:
            return "fichier occupé";
        default:
            return std::generic_category().message(error);
    }
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    // May be less than size before the end of the file: only 0 means the end.
    return got;
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            // Earlier turns may already have written a part of the data.
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace talvane
