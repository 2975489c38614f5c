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

struct Row {
    int y = 0;
    int left = 0;
    int right = 0;  // the first x past the row
};

// The room of a row over `area`, short of the controls to keep clear that stand in its height.
Row RowOver(const QRect& area, int y, const std::vector<QWidget*>& keptClear) {
    Row row{y, area.left() + 2, area.right() + 1 - 2};
    const int middle = (row.left + row.right) / 2;
    for (const QWidget* control : keptClear) {
        const QRect place = control->geometry();
        if (control->isHidden() || place.bottom() < y || place.top() >= y + kRowHeight) continue;
        if (place.center().x() < middle)
            row.left = std::max(row.left, place.right() + 1 + kGap);
        else
            row.right = std::min(row.right, place.left() - kGap);
    }
    return row;
}

QString Escaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// "&1 FRACTURE + FEMUR": the rank as the access key, then the query as shown.
QString Caption(std::size_t rank, const QString& shown) {
    return QStringLiteral("&%1 %2").arg(rank).arg(Escaped(shown));
}

}  // namespace

SuggestionBar::SuggestionBar(const Surroundings& around) : QObject(around.page), around_(around) {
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
    suggestions_.assign(suggestions.begin(), suggestions.begin() + std::min(suggestions.size(), buttons_.size()));
    if (suggestions_.empty()) return Hide();
    for (std::size_t i = 0; i < suggestions_.size(); ++i) {
        const QString shown = FromCp1252(suggestions_[i].shown);
        const QString reason = QString::fromStdString(suggestions_[i].reason);
        buttons_[i]->setToolTip(reason);
        buttons_[i]->setStatusTip(buttons_[i]->toolTip());
        buttons_[i]->setAccessibleName(QStringLiteral("Essayez %1").arg(shown));
        buttons_[i]->setAccessibleDescription(reason);
    }
    Place();
}

void SuggestionBar::Hide() {
    suggestions_.clear();
    lead_->hide();
    for (QPushButton* button : buttons_) button->hide();
}

bool SuggestionBar::Shown() const { return !lead_->isHidden(); }

bool SuggestionBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!suggestions_.empty() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide))
        Place();
    return QObject::eventFilter(watched, event);
}

void SuggestionBar::Place() {
    const QRect area = around_.fullLabel->geometry();
    std::vector<Row> rows{RowOver(area, area.top() + 1, around_.keptClear)};
    const bool hintShown = around_.accentHint != nullptr && !around_.accentHint->isHidden();
    if (!hintShown) {
        const int second = around_.accentHint != nullptr ? around_.accentHint->y() : area.top() + 1 + kRowHeight + kGap;
        if (second + kRowHeight <= area.bottom() + 1 + 2) rows.push_back(RowOver(area, second, around_.keptClear));
    }

    std::size_t at = 0;
    int x = rows[0].left;
    const int leadWidth = lead_->sizeHint().width();
    lead_->setGeometry(x, rows[0].y, leadWidth, kRowHeight);
    x += leadWidth + kGap;
    bool room = true;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QPushButton* button = buttons_[i];
        if (!room || i >= suggestions_.size()) {
            button->hide();
            continue;
        }
        const QString shown = FromCp1252(suggestions_[i].shown);
        button->setText(Caption(i + 1, shown));
        int width = button->sizeHint().width();
        // On to the next row when this one has not the room, unless it holds nothing yet.
        while (at < rows.size() && x + width > rows[at].right && x > rows[at].left) {
            if (++at < rows.size()) x = rows[at].left;
        }
        if (at < rows.size() && x + width > rows[at].right) {
            const int textRoom = rows[at].right - x - (width - button->fontMetrics().horizontalAdvance(shown));
            if (textRoom >= kNarrowest) {
                button->setText(Caption(i + 1, button->fontMetrics().elidedText(shown, Qt::ElideRight, textRoom)));
                width = std::min(button->sizeHint().width(), rows[at].right - x);
            } else {
                at = rows.size();
            }
        }
        if (at >= rows.size()) {
            room = false;
            button->hide();
            continue;
        }
        button->setGeometry(x, rows[at].y, width, kRowHeight);
        button->raise();
        button->show();
        x += width + kGap;
    }
    // A line with no query that fits says nothing worth reading.
    const bool any = std::any_of(buttons_.begin(), buttons_.end(), [](const QPushButton* b) { return !b->isHidden(); });
    lead_->setVisible(any);
    if (any) lead_->raise();
}

}  // namespace talvane
