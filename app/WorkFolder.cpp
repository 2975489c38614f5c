#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace talvane {

QString UserDataFolder() {
    // The generic location is $XDG_DATA_HOME itself; the application's own location would add the
    // organisation and the title's capital letter to the path.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("talvane"));
}

QString DemoFolder(const QString& programFolder) {
    for (const char* relative : {TALVANE_DEMO_FROM_WINDOW_DIR, "../share/talvane/demo"}) {
        QString folder = QDir::cleanPath(programFolder + QLatin1Char('/') + QString::fromUtf8(relative));
        if (QFileInfo(folder).isDir()) return folder;
    }
    return QString();
}

bool HoldsDiagnosticsBase(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QFileInfo base(QDir(folder).filePath(kBaseFileNames.front()));
    return base.isFile() && base.isReadable();
}

FolderPreparation PrepareDataFolder(const QString& folder, const QString& demoFolder) {
    FolderPreparation result;
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        result.error = QStringLiteral("Impossible de créer le dossier de travail « %1 ».").arg(folder);
        return result;
    }
    for (const QString& base : kBaseFileNames) {
        const QString target = dir.filePath(base);
        // exists() follows links: a dangling link is no base, but copying over it would write
        // through it, so a link of any kind counts as the user's own.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
        const QString source = QDir(demoFolder).filePath(base);
        if (demoFolder.isEmpty() || !QFileInfo::exists(source)) continue;  // the missing base speaks for itself later
        if (!QFile::copy(source, target)) {
            result.error =
                QStringLiteral("Impossible de copier la base de démonstration « %1 » dans « %2 ».").arg(base, folder);
            return result;
        }
        // The copy keeps the shipped file's read-only mode; the user may edit the bases.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        result.copied << base;
    }
    return result;
}

}  // namespace talvane
