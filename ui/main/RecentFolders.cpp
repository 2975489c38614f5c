#include "RecentFolders.h"

#include <QDir>
#include <QSettings>

namespace talvane {

namespace {

constexpr const char* kRecentFoldersKey = "dossiers/recents";
constexpr const char* kCurrentFolderKey = "dossiers/courant";

// Two spellings of one folder ("/a/b/", "/a//b") are one entry.
QString Normalised(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

}  // namespace

RecentFolders::RecentFolders(const QStringList& folders) {
    // Added oldest first, so that the list keeps its order, without duplicates and within bounds.
    for (qsizetype i = folders.size(); i-- > 0;)
        if (!folders[i].isEmpty()) Add(folders[i]);
}

RecentFolders RecentFolders::Load(const QSettings& settings) {
    return RecentFolders(settings.value(QLatin1String(kRecentFoldersKey)).toStringList());
}

void RecentFolders::Save(QSettings& settings) const { settings.setValue(QLatin1String(kRecentFoldersKey), folders_); }

void RecentFolders::Add(const QString& folder) {
    Remove(folder);
    folders_.prepend(Normalised(folder));
    while (folders_.size() > kMaxFolders) folders_.removeLast();
}

void RecentFolders::Remove(const QString& folder) { folders_.removeAll(Normalised(folder)); }

QString RememberedFolder(const QSettings& settings) {
    return settings.value(QLatin1String(kCurrentFolderKey)).toString();
}

void RememberFolder(QSettings& settings, const QString& folder) {
    settings.setValue(QLatin1String(kCurrentFolderKey), Normalised(folder));
}

}  // namespace talvane
