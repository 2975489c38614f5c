#include "WidenToText.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace talvane {

namespace {

// QLineEdit keeps this many pixels between the edge of its contents and its text, each side.
constexpr int kTextMargin = 2;

// The width at which `edit` shows its whole text without scrolling it, the cursor at its end.
int WidthForText(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    const QFontMetricsF metrics(edit->font());
    const int text = static_cast<int>(std::ceil(metrics.horizontalAdvance(edit->text())));
    const int cursor = 1 + std::max(0, static_cast<int>(std::ceil(-metrics.minRightBearing())));
    return text + cursor + 2 * kTextMargin + margins.left() + margins.right() + edit->width() - contents.width();
}

}  // namespace

void WidenToText(QLineEdit* edit, QWidget* beside) {
    const int narrowest = edit->width();
    const int gap = beside->x() - (edit->x() + edit->width());
    const auto fit = [edit, beside, narrowest, gap] {
        edit->resize(std::max(narrowest, WidthForText(edit)), edit->height());
        beside->move(edit->x() + edit->width() + gap, beside->y());
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, fit);
    fit();
}

}  // namespace talvane
