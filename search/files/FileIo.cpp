/*
 * Wraps the system's read and write calls so that a signal does not cut a transfer short, and puts
 * error numbers into French for messages. ReadSome and WriteAll leave the cause of a failure in
 * errno, so a caller must take it before another call changes it; ReadWholeAt returns it instead.
 * FrenchReason then turns that number into text.
 */
#include "FileIo.h"

#include <cerrno>
#include <csignal>
#include <string>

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
        case EINVAL:
            return "ce n'est pas un fichier ordinaire";
        case EFBIG:
            return "taille maximale de fichier dépassée";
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
        case ENXIO:
            return "ce n'est pas un fichier ordinaire (périphérique ou socket)";
        case ENODEV:
            return "périphérique introuvable";
        case EPIPE:
            return "le lecteur de la sortie s'est arrêté";
        case EBADF:
            return "descripteur de fichier non valide (sortie fermée ?)";
        case EOPNOTSUPP:
            return "opération non prise en charge par ce système de fichiers";
        case ETIMEDOUT:
            return "délai d'attente dépassé";
        case ESTALE:
            return "fichier réseau périmé (remonté ou supprimé sur le serveur)";
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so it lands here; a case of its own
        // would not compile.
        case EAGAIN:
            return "ressource momentanément indisponible";
        case EINTR:
            return "interrompu par un signal";
        case EEXIST:
            return "le fichier existe déjà";
        case EXDEV:
            return "le fichier est sur un autre système de fichiers";
        case EMLINK:
            return "trop de liens";
        case ENOTEMPTY:
            return "dossier non vide";
        case ENOLCK:
            return "aucun verrou disponible";
        case ENOTCONN:
        case ECONNRESET:
        case ECONNREFUSED:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH:
            return "connexion réseau perdue";
        case EOVERFLOW:
            return "fichier trop grand pour être lu";
        case ENOEXEC:
            return "ce n'est pas un programme";
        default:
            return "erreur système n° " + std::to_string(error);
    }
}

// This holds for the whole process. RemoveOnSignal takes over only signals still at their default
// action, so once this has run it leaves SIGXFSZ ignored.
void TreatFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

// One successful read ends the loop, even a short one: a caller that needs more must call again
// until 0.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    ssize_t got;
    do {
        got = ::read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

int ReadWholeAt(int fd, char* into, std::size_t size, std::size_t offset) {
    for (std::size_t got = 0; got < size;) {
        // Each round asks only for what is left: with size 10 at offset 100, a first read of 4
        // bytes is followed by one of 6 at 104. pread leaves the descriptor's own position alone.
        const ssize_t read = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR) continue;
        // A failure must never come back as 0, which means done.
        if (read < 0) return errno != 0 ? errno : EIO;
        // Error numbers are positive, so -1 cannot be mistaken for one; CopyWorkbook reports it as
        // EIO.
        if (read == 0) return -1;
        got += static_cast<std::size_t>(read);
    }
    return 0;
}

// Empty data succeeds without a call to write. After a failure, the bytes already written stay in
// the file.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace talvane
