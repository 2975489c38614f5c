/*
 * Composes the French lines a box shows about a file, with a fixed phrase when the working folder
 * is gone.
 */
#include "FileDetails.h"

#include <QDir>
#include <QFileInfo>

namespace talvane {

QString WorkingFolder() {
    const QString path = QDir::currentPath();
    return path.isEmpty() || !QFileInfo(path).isDir() ? QStringLiteral("(dossier courant introuvable)")
                                                      : QDir::toNativeSeparators(path);
}

QString FileDetails(const QString& fileName, const QString& reason, const QString& folder) {
    // All three values go in at once, so a "%2" inside a file name stays as it is.
    return QStringLiteral("Fichier : %1\nDossier : %2\nRaison : %3").arg(fileName, folder, reason);
}

}  // namespace talvane
