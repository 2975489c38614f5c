/*
 * Flows Windows-1252 text onto printed pages. Ordinary characters are gathered until a line feed,
 * form feed, tab or Close has them drawn, cut where the page width ends. The current position and
 * the tallest text of the line are shared by these steps and decide where lines and pages end. A
 * page that cannot be started sets a lasting failure that stops all further drawing, so a caller
 * may write everything and look only at the result of Close, which must come last to draw the
 * final piece.
 */
#include "PrinterTextDevice.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "Cp1252.h"

namespace talvane {

namespace {

constexpr char16_t kTab = u'\t';
constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kFormFeed = u'\f';
constexpr char16_t kCarriageReturn = u'\r';
constexpr int kTabStopChars = 8;
constexpr int kLineGap = 2;

}  // namespace

void PrinterTextDevice::Write(std::string_view cp1252) {
    for (const char byte : cp1252) Put(cp1252::ToUnicode(static_cast<unsigned char>(byte)));
}

void PrinterTextDevice::Put(char16_t ch) {
    if (failed_) return;
    switch (ch) {
        case kLineFeed:
            Flush();
            EndLine();
            break;
        case kCarriageReturn:
            break;
        case kFormFeed:
            Flush();
            FormFeed();
            break;
        case kTab:
            Flush();
            Tab();
            break;
        default:
            // Gathered across calls to Write too, so a report may arrive in parts. A whole piece
            // is measured at once, with its kerning, instead of adding up rounded character
            // widths.
            gathered_.append(QChar(ch));
            break;
    }
}

bool PrinterTextDevice::Close() {
    Flush();
    // A break still pending would only add a blank sheet.
    pageBreakPending_ = false;
    return !failed_;
}

void PrinterTextDevice::Flush() {
    if (gathered_.isEmpty()) return;
    DrawPiece(gathered_);
    gathered_.clear();
}

void PrinterTextDevice::DrawPiece(QStringView text) {
    while (!text.isEmpty() && !failed_) {
        const int pageWidth = surface_.PageWidth();
        const int width = surface_.TextWidth(text);
        if (x_ + width <= pageWidth) {
            Draw(text, width);
            return;
        }
        // The longest head that still fits; widths grow with the number of characters.
        qsizetype low = 0;                 // fits
        qsizetype high = text.size() - 1;  // the whole text does not fit
        while (low < high) {
            // Rounded up so that low = mid always advances: with low 3 and high 4, mid is 4, where
            // rounding down would give 3 for ever. low ends at 0 when not even one character fits.
            const qsizetype mid = low + (high - low + 1) / 2;
            if (x_ + surface_.TextWidth(text.left(mid)) <= pageWidth)
                low = mid;
            else
                high = mid - 1;
        }
        qsizetype count = low;
        // Never split a surrogate pair: that would not be a whole character.
        if (count > 0 && text[count - 1].isHighSurrogate()) --count;
        if (count == 0) {
            if (x_ > 0) {
                // Not even one character fits after what the line holds: go on below.
                EndLine();
                continue;
            }
            // A character wider than the whole page: drawn alone so the text still moves on.
            count = (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) ? 2 : 1;
        }
        const QStringView head = text.left(count);
        Draw(head, surface_.TextWidth(head));
        text = text.mid(count);
        EndLine();
    }
}

void PrinterTextDevice::Draw(QStringView text, int width) {
    // Must come before the drawing: EndLine has already put y_ back to 0 for the next page, and
    // the text would otherwise land at the top of the old one.
    StartPendingPage();
    if (failed_) return;
    surface_.DrawText(x_, y_, text);
    tallest_ = std::max(tallest_, surface_.FontHeight());
    drewOnLine_ = true;
    x_ += width;
}

void PrinterTextDevice::EndLine() {
    if (failed_) return;
    // With a font height of 20 on a page of 1000, a drawn line takes 22 and the limit is 956: the
    // 43rd line ends at 946 and the page goes on, the 44th ends at 968 and breaks it. An empty
    // line takes 20 and is held against 1000.
    const int height = drewOnLine_ ? tallest_ + kLineGap : surface_.FontHeight();
    const int limit = drewOnLine_ ? surface_.PageHeight() - 2 * height : surface_.PageHeight();
    x_ = 0;
    y_ += height;
    tallest_ = 0;
    drewOnLine_ = false;
    if (y_ > limit) {
        y_ = 0;
        pageBreakPending_ = true;
    }
}

void PrinterTextDevice::Tab() {
    if (failed_) return;
    const int stop = kTabStopChars * surface_.AverageCharWidth();
    if (stop <= 0) return;
    // Moves on even from an exact stop: with stops every 80 units, 75 goes to 80 and 80 goes to
    // 160. x_ may pass the page width; DrawPiece then finds no room and continues on the next
    // line.
    x_ = (x_ / stop + 1) * stop;
}

void PrinterTextDevice::FormFeed() {
    if (failed_) return;
    // With a break pending, two pages are started: the one already owed, then the one this form
    // feed asks for.
    StartPendingPage();
    if (failed_) return;
    if (!surface_.NewPage()) {
        failed_ = true;
        return;
    }
    x_ = 0;
    y_ = 0;
    tallest_ = 0;
    drewOnLine_ = false;
}

void PrinterTextDevice::StartPendingPage() {
    if (!pageBreakPending_) return;
    pageBreakPending_ = false;
    if (!surface_.NewPage()) failed_ = true;
}

// The metrics are taken once, here. A font set on the painter afterwards would be drawn but not
// measured, and lines would be cut in the wrong places.
PainterTextSurface::PainterTextSurface(QPainter& painter, QPrinter& printer)
    : painter_(painter), printer_(printer), metrics_(painter.font(), &printer) {}

int PainterTextSurface::TextWidth(QStringView text) const { return metrics_.horizontalAdvance(text.toString()); }

int PainterTextSurface::FontHeight() const { return metrics_.height(); }

int PainterTextSurface::AverageCharWidth() const { return metrics_.averageCharWidth(); }

int PainterTextSurface::PageWidth() const { return printer_.width(); }

int PainterTextSurface::PageHeight() const { return printer_.height(); }

void PainterTextSurface::DrawText(int x, int y, QStringView text) {
    painter_.drawText(QPoint(x, y + metrics_.ascent()), text.toString());
}

bool PainterTextSurface::NewPage() { return printer_.newPage(); }

}  // namespace talvane
