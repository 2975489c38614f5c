#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace talvane {

// The folders of bases of the menu's "Dossiers récents", most recent first: at each change of
// folder from the menu, the folder left and then the folder chosen come first, so the folder in
// use heads the list once one was chosen. Each folder appears once, by its absolute path, and the
// list keeps the last five.
class RecentFolders {
public:
    static constexpr qsizetype kMaxFolders = 5;

    RecentFolders() = default;
    explicit RecentFolders(const QStringList& folders);

    // The list under "dossiers/recents".
    static RecentFolders Load(const QSettings& settings);
    void Save(QSettings& settings) const;

    const QStringList& Folders() const { return folders_; }
    // `folder` comes first; its earlier place is given up, and the oldest folder beyond five goes.
    void Add(const QString& folder);
    void Remove(const QString& folder);

private:
    QStringList folders_;
};

// The folder of bases last chosen in the window ("dossiers/courant"): where a start from the menu
// works while it still holds its diagnostics base. Empty when none was chosen.
QString RememberedFolder(const QSettings& settings);
void RememberFolder(QSettings& settings, const QString& folder);

}  // namespace talvane
