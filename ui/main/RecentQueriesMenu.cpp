/*
 * Keeps one submenu in step with the stored searches by rebuilding it at each aboutToShow, so
 * nothing has to tell it that the list changed. Choosing an entry only emits Chosen with the
 * search; running it is left to the receiver. Forgetting writes an empty list to the settings,
 * which the next opening reads back.
 */
#include "RecentQueriesMenu.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

#include "RecentQueryLabel.h"
#include "WindowSettings.h"

namespace talvane {

RecentQueriesMenu::RecentQueriesMenu(QMenu* menu) : QObject(menu), menu_(menu) {
    connect(menu_, &QMenu::aboutToShow, this, &RecentQueriesMenu::Fill);
}

void RecentQueriesMenu::Fill() {
    // Filled as it opens: an entry is never taken away while its own choice runs.
    menu_->clear();
    QSettings settings = WindowSettings();
    const RecentQueries recent = RecentQueries::Load(settings);
    for (const RecentQuery& query : recent.Queries()) {
        // A single & in a menu text marks a mnemonic instead of being drawn, so A&B is passed as
        // A&&B.
        QAction* entry = menu_->addAction(RecentQueryLabel(query).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setStatusTip(QString::fromUtf8(kRecentQueryHint));
        // The search is captured by copy, because `recent` ends with this call, before the entry
        // can be triggered.
        connect(entry, &QAction::triggered, this, [this, query] { emit Chosen(query); });
    }
    if (recent.IsEmpty()) menu_->addAction(QStringLiteral("Aucune recherche récente"))->setEnabled(false);
    menu_->addSeparator();
    QAction* forget = menu_->addAction(QStringLiteral("&Effacer la liste"));
    forget->setObjectName(QStringLiteral("EffacerRecherchesRecentes1"));
    forget->setStatusTip(QStringLiteral("Oublier les recherches récentes (les bases et les réponses ne changent pas)"));
    forget->setEnabled(!recent.IsEmpty());
    connect(forget, &QAction::triggered, this, [] {
        QSettings stored = WindowSettings();
        RecentQueries().Save(stored);
    });
}

}  // namespace talvane
