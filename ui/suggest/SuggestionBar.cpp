/*
 * Lays a lead text and query buttons over one or two rows of a panel, and reports which button was
 * pressed. Show keeps the queries and calls Place, which measures the rows as they stand, lets
 * Flow share the queries out among them, then moves, shows and stacks the widgets. The event
 * filter runs Place again when a surrounding control moves, resizes, shows or hides. suggestions_
 * is what each layout starts from: Hide empties it, and the filter then leaves the line alone.
 */
#include "SuggestionBar.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "Cp1252Text.h"

namespace talvane {

namespace {

constexpr int kRowHeight = 24;  // as the accent hint's
constexpr int kGap = 4;         // between two parts of the line, and from a control kept clear
constexpr int kNarrowest = 48;  // a query cut shorter than this says nothing

using Row = SuggestionBar::Row;

// The room of a row over `area`, short of the controls to keep clear that stand in its height.
Row RowOver(const QRect& area, int y, const std::vector<QWidget*>& keptClear) {
    // QRect::right() is the last pixel inside, hence the + 1: an area from x 0, 400 wide, gives a
    // row from 2 to 398, the right end excluded.
    Row row{y, area.left() + 2, area.right() + 1 - 2};
    // Fixed before the loop, so that trimming for one control does not change the side another is
    // counted on.
    const int middle = (row.left + row.right) / 2;
    for (const QWidget* control : keptClear) {
        const QRect place = control->geometry();
        // isHidden looks at the control's own flag, so a control still counts while its whole page
        // is not on show.
        if (control->isHidden() || place.bottom() < y || place.top() >= y + kRowHeight) continue;
        if (place.center().x() < middle)
            row.left = std::max(row.left, place.right() + 1 + kGap);
        else
            row.right = std::min(row.right, place.left() - kGap);
    }
    return row;
}

// A button reads a single & as the mark of its access key; doubled, it is drawn as itself.
QString Escaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// "&1 FRACTURE / FEMUR": the rank as the access key, then the query as shown.
QString Caption(std::size_t rank, const QString& shown) {
    // The query goes in last, so a "%1" typed in it is not taken for a place to fill.
    return QStringLiteral("&%1 %2").arg(rank).arg(Escaped(shown));
}

}  // namespace

// The controls in `around` must exist already, for they are read and watched from here on; only
// accentHint may be null.
SuggestionBar::SuggestionBar(const Surroundings& around) : QObject(around.page), around_(around) {
    for (QWidget*& strip : strips_) {
        strip = new QWidget(around_.page);
        strip->setObjectName(QStringLiteral("SuggestionStrip"));
        strip->setPalette(around_.fullLabel->palette());
        strip->setBackgroundRole(QPalette::Window);
        strip->setAutoFillBackground(true);
        strip->hide();
    }
    lead_ = new QLabel(QStringLiteral("Aucune réponse. Essayez :"), around_.page);
    lead_->setObjectName(QStringLiteral("SuggestionLead"));
    lead_->setTextFormat(Qt::PlainText);
    lead_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lead_->hide();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* button = new QPushButton(around_.page);
        button->setObjectName(QStringLiteral("Suggestion%1").arg(i + 1));
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: palette(link); border: none; text-align: left; padding: 0 2px; }"
                           "QPushButton:focus { border: 1px dotted palette(link); }"));
        button->hide();
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (i >= suggestions_.size()) return;
            // A copy, because whoever receives Chosen may call Hide or Show, which changes
            // suggestions_ during the signal.
            const Suggestion chosen = suggestions_[i];
            emit Chosen(chosen);
        });
        buttons_[i] = button;
    }
    for (QWidget* watched : around_.keptClear) watched->installEventFilter(this);
    around_.fullLabel->installEventFilter(this);
    if (around_.accentHint != nullptr) around_.accentHint->installEventFilter(this);
}

void SuggestionBar::Show(const std::vector<Suggestion>& suggestions) {
    suggestions_ = suggestions;
    if (suggestions_.size() > buttons_.size()) suggestions_.resize(buttons_.size());
    if (suggestions_.empty()) return Hide();
    for (std::size_t i = 0; i < suggestions_.size(); ++i) {
        const QString shown = FromCp1252(suggestions_[i].shown);
        buttons_[i]->setAccessibleName(QStringLiteral("Essayez %1").arg(shown));
        buttons_[i]->setAccessibleDescription(QString::fromStdString(suggestions_[i].reason));
    }
    Place();
}

void SuggestionBar::Hide() {
    suggestions_.clear();
    lead_->hide();
    for (QPushButton* button : buttons_) button->hide();
    for (QWidget* strip : strips_) strip->hide();
}

// False too when there are queries but Place found room for none, since the lead is then hidden.
bool SuggestionBar::Shown() const { return !lead_->isHidden(); }

// The event is only observed, never consumed. Place touches none of the watched controls, so it
// does not set this filter off again.
bool SuggestionBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!suggestions_.empty() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide))
        Place();
    return QObject::eventFilter(watched, event);
}

std::vector<SuggestionBar::Placed> SuggestionBar::Flow(const std::vector<Row>& rows, bool cutToFit) const {
    std::vector<Placed> placed;
    std::size_t at = 0;
    int x = rows[0].left + lead_->sizeHint().width() + kGap;
    for (std::size_t i = 0; i < suggestions_.size(); ++i) {
        QPushButton* button = buttons_[i];
        const QString shown = FromCp1252(suggestions_[i].shown);
        const QFontMetrics metrics = button->fontMetrics();
        // The size hint is that of the text set, so the button takes the whole caption here even
        // if this layout is then dropped. Place sets the final one.
        button->setText(Caption(i + 1, shown));
        const int width = button->sizeHint().width();
        // What the button needs besides the query. With a width of 130 for a query of 100 the
        // frame is 30, so a room of 90 leaves 60 for the cut text, enough against kNarrowest.
        const int frame = width - metrics.horizontalAdvance(shown);  // the rank, the padding
        const auto cut = [&](int room) { return metrics.elidedText(shown, Qt::ElideRight, room - frame); };
        // On to the next row when this one has not the room, unless it holds nothing yet or, when
        // cutting, the rest of it can hold a readable part.
        while (at < rows.size() && x + width > rows[at].right && x > rows[at].left &&
               !(cutToFit && rows[at].right - x - frame >= kNarrowest)) {
            if (++at < rows.size()) x = rows[at].left;
        }
        // Stops instead of trying a shorter query further on: placed[i] must stay the place of
        // suggestions_[i], as Place pairs them by index.
        if (at >= rows.size()) break;
        const int room = rows[at].right - x;
        if (width <= room) {
            placed.push_back({QRect(x, rows[at].y, width, kRowHeight), Caption(i + 1, shown), false, at});
        } else if (room - frame >= kNarrowest) {
            // Reached without cutToFit as well, when a query is wider than a second row that is
            // still empty. The cut comes before the escaping in Caption, so it cannot split a
            // doubled &.
            placed.push_back({QRect(x, rows[at].y, room, kRowHeight), Caption(i + 1, cut(room)), true, at});
        } else {
            break;
        }
        x = placed.back().place.right() + 1 + kGap;
    }
    return placed;
}

void SuggestionBar::Place() {
    const QRect area = around_.fullLabel->geometry();
    std::vector<Row> rows{RowOver(area, area.top() + 1, around_.keptClear)};
    const bool hintShown = around_.accentHint != nullptr && !around_.accentHint->isHidden();
    if (!hintShown) {
        const int second = around_.accentHint != nullptr ? around_.accentHint->y() : area.top() + 1 + kRowHeight + kGap;
        // The second row may pass the panel's bottom by two pixels. Without a hint control, a
        // panel at y 0 has it at 29, ending at 53, so a height of 51 is enough and 50 is not.
        if (second + kRowHeight <= area.bottom() + 1 + 2) rows.push_back(RowOver(area, second, around_.keptClear));
    }
    // Whole queries moved on to the next row first; when that leaves some out, queries cut to the
    // room left on their row, if that shows more of them.
    std::vector<Placed> placed = Flow(rows, false);
    if (placed.size() < suggestions_.size()) {
        std::vector<Placed> cut = Flow(rows, true);
        if (cut.size() > placed.size()) placed = std::move(cut);
    }

    lead_->setGeometry(rows[0].left, rows[0].y, lead_->sizeHint().width(), kRowHeight);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QPushButton* button = buttons_[i];
        if (i >= placed.size()) {
            button->hide();
            continue;
        }
        const QString reason = QString::fromStdString(suggestions_[i].reason);
        button->setText(placed[i].caption);
        button->setGeometry(placed[i].place);
        button->setToolTip(placed[i].cut ? QStringLiteral("%1 : %2").arg(FromCp1252(suggestions_[i].shown), reason)
                                         : reason);
        button->setStatusTip(button->toolTip());
        button->show();
    }
    const bool any = !placed.empty();
    const std::size_t lastRow = any ? placed.back().row : 0;
    for (std::size_t r = 0; r < strips_.size(); ++r) {
        // The first row counts as used even when every query went on to the second, because the
        // lead stands there.
        const bool used = any && r < rows.size() && r <= lastRow;
        strips_[r]->setVisible(used);
        if (!used) continue;
        // Starts two pixels before the row, over the margin RowOver left there.
        strips_[r]->setGeometry(rows[r].left - 2, rows[r].y, rows[r].right - rows[r].left + 2, kRowHeight);
        strips_[r]->raise();
    }
    // A line with no query that fits says nothing worth reading.
    lead_->setVisible(any);
    if (!any) return;
    // Raised after the strips, which would otherwise cover the lead and the buttons.
    lead_->raise();
    for (QPushButton* button : buttons_) button->raise();
}

}  // namespace talvane
