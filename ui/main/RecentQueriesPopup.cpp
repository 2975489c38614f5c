/*
 * Watches the query fields through an event filter and drops a list of stored searches under the
 * one where Alt+Down was pressed. The filter loads the searches, Open fills the rows and keeps the
 * same list in queries_, and Place sizes the popup before it is shown. Enter and clicks both end
 * in Choose, which maps the row back to queries_ by its index, so rows and queries_ must stay in
 * the same order.
 */
#include "RecentQueriesPopup.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>

#include <algorithm>

#include "RecentQueryLabel.h"
#include "WindowSettings.h"

namespace talvane {

namespace {

// Rows shown at once; more scroll.
constexpr int kVisibleRows = 10;

// The keypad flag is masked out because arrow keys can carry it; another modifier added to Alt,
// such as Shift, makes the match fail.
bool IsAltArrow(const QKeyEvent& key, Qt::Key arrow) {
    return key.key() == arrow && (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

}  // namespace

RecentQueriesPopup::RecentQueriesPopup(const QList<QLineEdit*>& fields, QWidget* window)
    : QListWidget(window), fields_(fields) {
    setObjectName(QStringLiteral("RecentQueriesPopup"));
    setWindowFlags(Qt::Popup);
    setAccessibleName(QStringLiteral("Recherches récentes"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setUniformItemSizes(true);
    // The row under the pointer is the one a click would choose, as in a combo box's list.
    setMouseTracking(true);
    // The enabled check keeps the pointer from highlighting the notice row of an empty list.
    connect(this, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) {
        if ((item->flags() & Qt::ItemIsEnabled) != 0) setCurrentItem(item);
    });
    connect(this, &QListWidget::itemClicked, this, [this](const QListWidgetItem* item) { Choose(item); });
    for (QLineEdit* field : fields_) field->installEventFilter(this);
}

void RecentQueriesPopup::Open(QWidget* field, const QList<RecentQuery>& queries) {
    clear();
    queries_ = queries;
    for (const RecentQuery& query : queries_) {
        auto* item = new QListWidgetItem(RecentQueryLabel(query), this);
        item->setToolTip(QString::fromUtf8(kRecentQueryHint));
        item->setStatusTip(QString::fromUtf8(kRecentQueryHint));
    }
    if (queries_.isEmpty()) {
        auto* none = new QListWidgetItem(QStringLiteral("Aucune recherche récente"), this);
        // Without flags the row can be neither selected nor highlighted.
        none->setFlags(Qt::NoItemFlags);
    } else {
        setCurrentRow(0);
    }
    // Comes after the rows are added, since Place measures their count and size hints.
    Place(field);
    show();
    setFocus(Qt::PopupFocusReason);
}

void RecentQueriesPopup::Place(QWidget* field) {
    const QRect screen = field->screen()->availableGeometry();
    const int rows = std::clamp(count(), 1, kVisibleRows);
    const int frame = 2 * frameWidth();
    const int scrollBar = count() > kVisibleRows ? verticalScrollBar()->sizeHint().width() : 0;
    // The cap at the screen's width also keeps the upper bound of the horizontal clamp below from
    // falling under its lower one.
    const int width = std::min(std::max(field->width(), sizeHintForColumn(0) + frame + scrollBar), screen.width());
    const int height = rows * sizeHintForRow(0) + frame;
    QPoint at = field->mapToGlobal(QPoint(0, field->height()));
    // QRect::bottom() is the last row inside, hence the + 1: on a screen of rows 0 to 1079, a list
    // of height 200 starting at 880 still fits, while one starting at 881 moves above the field.
    if (at.y() + height > screen.bottom() + 1) at.setY(field->mapToGlobal(QPoint(0, 0)).y() - height);
    // With columns 0 to 1919 and a width of 400, the left edge goes no further right than 1520.
    at.setX(std::clamp(at.x(), screen.left(), screen.right() + 1 - width));
    setGeometry(QRect(at, QSize(width, height)));
}

bool RecentQueriesPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == nullptr || !fields_.contains(field)) return false;
    if (!IsAltArrow(*static_cast<QKeyEvent*>(event), Qt::Key_Down)) return false;
    // An open popup (a field's completion list) gets the keys before the field, so this list only
    // opens while none is. Claimed at the override step, so that no shortcut takes it; opened when
    // the key arrives.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        QSettings settings = WindowSettings();
        Open(field, RecentQueries::Load(settings).Queries());
    }
    // Stops the event here, so the line edit doesn't handle Alt+Down as well.
    return true;
}

void RecentQueriesPopup::keyPressEvent(QKeyEvent* event) {
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter) return Choose(currentItem());
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
        IsAltArrow(*event, Qt::Key_Up) || IsAltArrow(*event, Qt::Key_Down))
        return hide();
    QListWidget::keyPressEvent(event);
}

bool RecentQueriesPopup::event(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        !rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        hide();
        return true;
    }
    return QListWidget::event(event);
}

void RecentQueriesPopup::Choose(const QListWidgetItem* item) {
    // The row is also the index in queries_; a null item becomes -1.
    const int index = item != nullptr ? row(item) : -1;
    hide();
    // Turns away the null item, and the notice row of an empty list, whose row 0 is not below a
    // size of 0.
    if (index < 0 || index >= queries_.size()) return;
    emit Chosen(queries_[index]);
}

}  // namespace talvane
