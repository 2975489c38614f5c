#pragma once

#include <QObject>

#include "RecentQueries.h"

class QMenu;

namespace talvane {

// The submenu « Fichier > Recherches récentes », filled from the window's settings each time it
// opens: one entry a search, newest first (« FRACTURE + COL — Diagnostics — 487 réponses »), or
// the one disabled entry « Aucune recherche récente »; then a separator and « Effacer la liste »,
// disabled when the list is empty, which forgets the list at once without a question.
class RecentQueriesMenu : public QObject {
    Q_OBJECT

public:
    explicit RecentQueriesMenu(QMenu* menu);

signals:
    // The user chose this search.
    void Chosen(const talvane::RecentQuery& query);

private:
    void Fill();

    QMenu* menu_;
};

}  // namespace talvane
