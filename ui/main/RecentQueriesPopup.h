#pragma once

#include <QList>
#include <QListWidget>

#include "RecentQueries.h"

class QLineEdit;

namespace talvane {

// The recent searches as a list that drops down under a query field, as a combo box's does.
// Alt+Down in one of the watched fields opens it under that field with the searches of the
// window's settings, newest first and the newest highlighted (an empty list shows « Aucune
// recherche récente », which cannot be chosen). Up and Down move, Enter or a click chooses,
// Escape, Alt+Up, Alt+Down, Tab or a click elsewhere close it and choose nothing. While another
// popup is open (a field's completion list), Qt gives it the keys, Alt+Down included: the field
// never sees them, and this list does not open over it.
class RecentQueriesPopup : public QListWidget {
    Q_OBJECT

public:
    RecentQueriesPopup(const QList<QLineEdit*>& fields, QWidget* window);

    // Opens under `field` with `queries`.
    void Open(QWidget* field, const QList<RecentQuery>& queries);

signals:
    // The user chose this search; the popup has closed.
    void Chosen(const talvane::RecentQuery& query);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A press outside the list closes it: a scroll area leaves the presses it gets itself (and not
    // through its viewport) to no one, where a plain popup would close.
    bool event(QEvent* event) override;

private:
    void Choose(const QListWidgetItem* item);
    // Under the field, as wide as the longest line within the screen; above it when there is no
    // room below.
    void Place(QWidget* field);

    QList<QLineEdit*> fields_;
    QList<RecentQuery> queries_;  // in the order of the rows
};

}  // namespace talvane
