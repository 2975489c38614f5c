/*
 * Shows where a code stands in its base on a strip of child widgets laid out by hand at the top of
 * a label. Show looks the code up, sets the texts and which parts are visible, then calls Place,
 * which gives the parts their positions and the label a top margin as high as the strip. A resize
 * of the label calls Place again through the event filter. Hide takes the strip and the margin
 * away together, so the label's text never stays pushed down under nothing.
 */
#include "CodePlaceLine.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "Cp1252Text.h"
#include "FrenchCount.h"
#include "LineParts.h"

namespace talvane {

namespace {

// Pixels between neighbours on a row, and between a row and a control kept clear.
constexpr int kGap = 6;
// The width under which a cut category says too little to stand beside the subdivision's mark.
constexpr int kReadableCategory = 140;

}  // namespace

QString CategoryText(const CodeLabel& category) {
    // Lower-cased on a copy, as the vocabulary's entry is const, and while still in single bytes,
    // before the conversion to QString.
    std::string label = category.label;
    LowerAsciiInPlace(label);
    return QStringLiteral("%1 — %2").arg(FromCp1252(category.code), FromCp1252(label));
}

// The label is the parent of both this object and the strip, so they go when it goes. The controls
// in `keptClear` are only looked at, not owned.
CodePlaceLine::CodePlaceLine(QLabel* fullLabel, std::vector<QWidget*> keptClear, const QFont& font)
    : QObject(fullLabel), fullLabel_(fullLabel), keptClear_(std::move(keptClear)) {
    line_ = new QWidget(fullLabel_);
    line_->setObjectName(QStringLiteral("CodePlace"));
    // Smaller than the label's own: a note about the label, not the label.
    line_->setFont(font);
    category_ = new QLabel(line_);
    category_->setObjectName(QStringLiteral("CodeCategory"));
    category_->setTextFormat(Qt::PlainText);
    subdivided_ = new QLabel(QStringLiteral("catégorie subdivisée : choisissez un code plus précis"), line_);
    subdivided_->setObjectName(QStringLiteral("SubdividedMark"));
    subdivided_->setTextFormat(Qt::PlainText);
    link_ = new QPushButton(line_);
    link_->setObjectName(QStringLiteral("SubCodesLink"));
    link_->setFlat(true);
    link_->setAutoDefault(false);
    link_->setCursor(Qt::PointingHandCursor);
    link_->setFocusPolicy(Qt::StrongFocus);
    link_->setStyleSheet(
        QStringLiteral("QPushButton { color: palette(link); border: none; text-align: left; padding: 0 2px; }"
                       "QPushButton:focus { border: 1px dotted palette(link); }"));
    // code_ is read at the time of the click, so this one connection serves whichever code was
    // shown last.
    connect(link_, &QPushButton::clicked, this, [this] {
        if (!code_.isEmpty()) emit SubCodesAsked(code_);
    });
    line_->hide();
    fullLabel_->installEventFilter(this);
}

void CodePlaceLine::Show(const QString& code, const BaseVocabulary& vocabulary) {
    const std::string bytes = ToCp1252(code.trimmed(), '\0');
    const CodeFamily family = bytes.empty() ? CodeFamily{} : FamilyOf(vocabulary, bytes, 0);
    // A blank code was not looked up and ends here with its empty family, as does a code that has
    // nothing to show.
    if (family.category == nullptr && !family.Subdivided()) return Hide();
    // The base's own spelling is preferred to the row's, because the link sends code_ out to be
    // searched.
    const CodeLabel* entry = vocabulary.FindCode(bytes);
    code_ = FromCp1252(entry != nullptr ? entry->code : bytes);

    categoryText_ = family.category != nullptr ? CategoryText(*family.category) : QString();
    category_->setVisible(!categoryText_.isEmpty());
    category_->setToolTip(categoryText_.isEmpty() ? QString()
                                                  : QStringLiteral("Catégorie de ce code : %1").arg(categoryText_));
    category_->setAccessibleName(category_->toolTip());
    subdivided_->setVisible(family.Subdivided());
    link_->setVisible(family.Subdivided());
    if (family.Subdivided()) {
        const QString count = QString::fromStdString(FrenchNumber(static_cast<std::int64_t>(family.subCodeCount)));
        const bool several = family.subCodeCount > 1;
        // One sub-code drops the number and takes the singular. The "&" makes V the shortcut key
        // and is removed from the accessible name, where it would be read as a character.
        link_->setText(several ? QStringLiteral("&voir les %1 sous-codes").arg(count)
                               : QStringLiteral("&voir le sous-code"));
        link_->setAccessibleName(QString(link_->text()).remove(QLatin1Char('&')));
        link_->setToolTip(
            QStringLiteral("Chercher %1 dans la base : ses sous-codes s'affichent dans la grille").arg(code_));
        link_->setStatusTip(link_->toolTip());
        subdivided_->setToolTip(several ? QStringLiteral("%1 a %2 sous-codes dans la base").arg(code_, count)
                                        : QStringLiteral("%1 a un sous-code dans la base").arg(code_));
    }
    line_->show();
    Place();
}

void CodePlaceLine::Hide() {
    code_.clear();
    if (!line_->isHidden()) line_->hide();
    fullLabel_->setContentsMargins(0, 0, 0, 0);
}

// isHidden tells whether the strip itself was hidden, so the answer holds even while the page
// around it is not on screen; isVisible would then be false.
bool CodePlaceLine::Shown() const { return !line_->isHidden(); }

int CodePlaceLine::RowWidth(int y, int height) const {
    int width = fullLabel_->width();
    for (const QWidget* control : keptClear_) {
        // Geometries are relative to the parent, so only a sibling of the label can be compared
        // with it.
        if (control->isHidden() || control->parentWidget() != fullLabel_->parentWidget()) continue;
        // Moved into the label's coordinates. With the label at x = 10 and 500 wide, a picture at
        // x = 400 has its left at 390, which leaves a row 384 wide.
        const QRect place = control->geometry().translated(-fullLabel_->pos());
        // A control above or below the row takes nothing from it, and one starting at or before
        // the label's left edge is ignored, as it would leave no width.
        if (place.bottom() < y || place.top() >= y + height || place.left() <= 0) continue;
        width = std::min(width, place.left() - kGap);
    }
    return std::max(0, width);
}

bool CodePlaceLine::eventFilter(QObject* watched, QEvent* event) {
    // Only while shown: Place sets the top margin, which must stay at zero when the strip is
    // hidden.
    if (watched == fullLabel_ && event->type() == QEvent::Resize && Shown()) Place();
    return QObject::eventFilter(watched, event);
}

void CodePlaceLine::Place() {
    // Hidden parts count as well, so a row is equally high whichever parts it shows.
    const int rowHeight =
        std::max({category_->sizeHint().height(), subdivided_->sizeHint().height(), link_->sizeHint().height()});
    const bool hasCategory = !category_->isHidden();
    const bool hasMark = !subdivided_->isHidden();
    const int markWidth = hasMark ? subdivided_->sizeHint().width() + kGap + link_->sizeHint().width() : 0;
    // Measured on categoryText_, since the label's own text may already be cut by an earlier pass.
    // The 4 pixels of slack are taken off again when the text is elided.
    const int categoryWidth = hasCategory ? category_->fontMetrics().horizontalAdvance(categoryText_) + 4 : 0;
    // Side by side when the category keeps a readable part beside the mark; else the mark and its
    // link go under it, on a second row.
    const int firstRow = RowWidth(0, rowHeight);
    // With a first row of 500 and a mark and link of 366 together, 128 remain beside them. A
    // category needing 220 is held to 140 and goes over two rows; one needing 100 fits and stays
    // on one.
    const int besideRoom = firstRow - (hasMark ? markWidth + kGap : 0);
    const bool twoRows = hasCategory && hasMark && besideRoom < std::min(categoryWidth, kReadableCategory);
    int x = 0;
    int y = 0;
    int right = 0;
    if (hasCategory) {
        const int room = std::max(0, twoRows || !hasMark ? firstRow : besideRoom);
        category_->setText(category_->fontMetrics().elidedText(categoryText_, Qt::ElideRight, room - 4));
        // Read after setText, so that the size hint is that of the cut text.
        const int shown = std::min(room, category_->sizeHint().width());
        category_->setGeometry(0, 0, shown, rowHeight);
        right = shown;
        x = shown + kGap;
        if (twoRows) {
            x = 0;
            y = rowHeight;
        }
    }
    if (hasMark) {
        // Measured again for this row's own y: a control kept clear may reach the first row and
        // not the second.
        const int rowWidth = RowWidth(y, rowHeight);
        // The mark takes its width first and the link gets what is left; either can shrink to
        // zero, but not below.
        const int mark = std::min(subdivided_->sizeHint().width(), std::max(0, rowWidth - x));
        subdivided_->setGeometry(x, y, mark, rowHeight);
        x += mark + kGap;
        const int link = std::min(link_->sizeHint().width(), std::max(0, rowWidth - x));
        link_->setGeometry(x, y, link, rowHeight);
        right = std::max(right, x + link);
    }
    const int height = y + rowHeight;
    // The strip is only as wide as its contents, and the margin matches its height: two rows of 20
    // push the label's text down by 40.
    line_->setGeometry(0, 0, right, height);
    fullLabel_->setContentsMargins(0, height, 0, 0);
}

}  // namespace talvane
