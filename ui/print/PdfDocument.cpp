/*
 * Turns titled, sectioned text into an A4 PDF in separate steps: fonts are measured against the
 * PDF writer, a layout places every wrapped line on pages held in memory, and only then is
 * anything drawn. Laying out first gives the page count that each footer prints. Layout and
 * drawing share one set of fonts, so text is wrapped by the same measures it is drawn with. The
 * finished bytes get their author last and go to a replacement file, begun before the layout and
 * abandoned when the PDF cannot be made.
 */
#include "PdfDocument.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "FileIo.h"
#include "PdfAuthor.h"
#include "ReplacedFile.h"
#include "WordWrap.h"

namespace talvane {

namespace {

// Holds every character of Windows-1252; installed with the program (fonts-liberation2).
constexpr const char* kFallbackFamily = "Liberation Sans";
constexpr qreal kTitleScale = 1.25;
constexpr qreal kFooterScale = 0.85;
constexpr int kSpacesAfterCode = 3;
constexpr qreal kMostLabelColumn = 1.0 / 3.0;  // of the page's width

enum class Style { Title, Heading, Body, Footer };

QFont Scaled(QFont font, qreal scale) {
    // A QFont holds its size in points or in pixels and gives -1 for the other, so the one that is
    // set gets scaled. 10 pt becomes 12.5 for the title and 8.5 for the footer. Pixel sizes are
    // whole: 13 px at 0.85 is 11.05, so 11, and never below 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
    return font;
}

// A style's font and its measures on the PDF.
struct StyleFont {
    // Measured for the output device, whose resolution is not the screen's, so that widths and
    // line steps are in the same units as the painter's coordinates.
    StyleFont(const QFont& chosen, QPaintDevice& device) : font(chosen), metrics(chosen, &device) {}
    qreal Width(QStringView text) const { return metrics.horizontalAdvance(text.toString()); }
    qreal Step() const { return metrics.lineSpacing(); }

    QFont font;
    QFontMetricsF metrics;
};

// The styles' fonts, all derived from the chosen one. PageLayout keeps a reference to this object,
// which must therefore outlive the layout.
struct DocumentFonts {
    DocumentFonts(const QFont& chosen, QPaintDevice& device)
        : body(WithFallback(chosen), device),
          title(Bold(Scaled(WithFallback(chosen), kTitleScale)), device),
          heading(Bold(WithFallback(chosen)), device),
          footer(Scaled(WithFallback(chosen), kFooterScale), device) {}

    const StyleFont& Of(Style style) const {
        switch (style) {
            case Style::Title:
                return title;
            case Style::Heading:
                return heading;
            case Style::Footer:
                return footer;
            case Style::Body:
                break;
        }
        return body;
    }

    static QFont WithFallback(QFont font) {
        QStringList families = font.families();
        // families() can be empty while family() still names the font. That name goes in first, as
        // a list with the fallback alone would replace the chosen face.
        if (families.isEmpty()) families << font.family();
        if (!families.contains(QLatin1String(kFallbackFamily))) families << QString::fromLatin1(kFallbackFamily);
        font.setFamilies(families);
        return font;
    }
    static QFont Bold(QFont font) {
        font.setBold(true);
        return font;
    }

    StyleFont body;
    StyleFont title;
    StyleFont heading;
    StyleFont footer;
};

// A line of text placed on a page: the top of its line at `at`.
struct Run {
    QPointF at;
    QString text;
    Style style;
};
using Page = std::vector<Run>;

// Lays the content out on pages of `width` by `bodyHeight` (the page above its footer).
class PageLayout {
public:
    // Starts with one blank page, so that Place has a last page to add to and a document without
    // text still gets its footer.
    PageLayout(const DocumentFonts& fonts, qreal width, qreal bodyHeight)
        : fonts_(fonts), width_(width), bodyHeight_(bodyHeight), pages_(1) {}

    void Paragraph(Style style, const QString& text) {
        const StyleFont& font = fonts_.Of(style);
        for (const QString& line : Wrap(text, width_, font)) {
            // The y_ > 0 test lets a line taller than the body stand at the top of a page; without
            // it such a line would leave a blank page behind. With a body of 100 and a step of 30,
            // lines go at 0, 30 and 60, and the fourth, which would end at 120, opens a new page.
            if (y_ > 0 && y_ + font.Step() > bodyHeight_) NewPage();
            Place(0, line, style);
            y_ += font.Step();
        }
    }

    // An empty line of the body, unless the page is still blank.
    void Gap() {
        if (y_ > 0) y_ += fonts_.body.Step();
    }

    void Section(const DocumentSection& section, qreal labelX) {
        if (!section.heading.isEmpty()) {
            // The heading goes with the first line of its first entry.
            const StyleFont& heading = fonts_.heading;
            const qreal needed = static_cast<qreal>(Wrap(section.heading, width_, heading).size()) * heading.Step() +
                                 (section.entries.empty() ? 0 : fonts_.body.Step());
            Gap();
            if (y_ > 0 && y_ + needed > bodyHeight_) NewPage();
            Paragraph(Style::Heading, section.heading);
        }
        for (const DocumentEntry& entry : section.entries) Entry(entry, labelX);
    }

    // Callable only on an rvalue because it empties the layout: once the pages are moved out,
    // Place would have no last page to write to.
    std::vector<Page> Pages() && { return std::move(pages_); }

    // Where labels begin: after the widest code and kSpacesAfterCode spaces, at most
    // kMostLabelColumn of the width in.
    qreal LabelColumn(const std::vector<DocumentSection>& sections) const {
        // Measured over all sections, so that every label of the document shares one column. On a
        // width of 900, with a widest code of 200 and spaces worth 30, labels begin at 230; a
        // widest code of 400 would ask for 430 and is held at 300.
        qreal widest = 0;
        for (const DocumentSection& section : sections)
            for (const DocumentEntry& entry : section.entries) widest = std::max(widest, fonts_.body.Width(entry.code));
        return std::min(widest + fonts_.body.Width(QString(kSpacesAfterCode, QLatin1Char(' '))),
                        width_ * kMostLabelColumn);
    }

private:
    static QStringList Wrap(const QString& text, qreal width, const StyleFont& font) {
        return WrapAtWords(text, width, [&font](QStringView part) { return font.Width(part); });
    }

    void Entry(const DocumentEntry& entry, qreal labelX) {
        const StyleFont& body = fonts_.body;
        const qreal space = body.Width(QStringLiteral(" "));
        // Codes wrap one space short of the labels, so a full code line never touches its label
        // when the column is capped. The lower bound of one space keeps the wrapping width above
        // zero. An empty code takes no row of its own.
        const QStringList codeLines =
            entry.code.isEmpty() ? QStringList() : Wrap(entry.code, std::max(space, labelX - space), body);
        QStringList labelLines = Wrap(entry.label, width_ - labelX, body);
        if (!entry.note.isEmpty()) labelLines << Wrap(entry.note, width_ - labelX, body);
        const qsizetype rows = std::max(codeLines.size(), labelLines.size());
        const qreal height = static_cast<qreal>(rows) * body.Step();
        // Moving to a new page helps only an entry that fits on one. With a body of 1000 and y_ at
        // 900, an entry of 150 moves whole, while one of 1200 starts here and is broken between
        // rows by the test in the loop.
        if (y_ > 0 && y_ + height > bodyHeight_ && height <= bodyHeight_) NewPage();
        for (qsizetype row = 0; row < rows; ++row) {
            if (y_ > 0 && y_ + body.Step() > bodyHeight_) NewPage();
            if (row < codeLines.size()) Place(0, codeLines[row], Style::Body);
            // An empty label line still takes its row, but puts no run on the page.
            if (row < labelLines.size() && !labelLines[row].isEmpty()) Place(labelX, labelLines[row], Style::Body);
            y_ += body.Step();
        }
    }

    void Place(qreal x, const QString& text, Style style) { pages_.back().push_back({QPointF(x, y_), text, style}); }

    void NewPage() {
        pages_.emplace_back();
        y_ = 0;
    }

    const DocumentFonts& fonts_;
    qreal width_;
    qreal bodyHeight_;
    std::vector<Page> pages_;
    // Top of the next line on the last page. Zero means nothing has been placed there yet, which
    // Gap and the page break tests rely on.
    qreal y_ = 0;
};

void DrawFooter(QPainter& painter, const DocumentFonts& fonts, const QString& footer, int page, int pages,
                const QRectF& area) {
    const StyleFont& font = fonts.footer;
    const QString number = QStringLiteral("page %1 / %2").arg(page).arg(pages);
    const qreal numberWidth = font.Width(number);
    // The footer's line ends at the bottom of the area. With a height of 1000, a step of 40 and an
    // ascent of 30, its top is at 960 and its baseline at 990, the baseline being what drawText
    // takes.
    const qreal top = area.height() - font.Step();
    const qreal baseline = top + font.metrics.ascent();
    painter.setFont(font.font);
    painter.drawText(QPointF(area.width() - numberWidth, baseline), number);
    const qreal room = area.width() - numberWidth - font.Width(QStringLiteral("    "));
    const QString left = font.metrics.elidedText(footer, Qt::ElideRight, std::max<qreal>(0, room));
    if (!left.isEmpty()) painter.drawText(QPointF(0, baseline), left);
}

QString NotWritten(const QString& fileName, const std::string& reason) {
    if (reason.empty()) return QStringLiteral("Le fichier PDF « %1 » n'a pas pu être écrit.").arg(fileName);
    // Both values go in with one arg call: a file name that itself holds %2 is then not taken for
    // the place of the reason.
    return QStringLiteral("Le fichier PDF « %1 » n'a pas pu être écrit : %2.")
        .arg(fileName, QString::fromLocal8Bit(reason));
}

}  // namespace

QString WritePdfDocument(const QString& fileName, const PdfDocumentContent& content, const QFont& font,
                         const QColor& color) {
    ReplacedFile file;
    if (!file.Begin(QFile::encodeName(fileName).toStdString())) {
        return QStringLiteral("Le fichier PDF « %1 » ne peut pas être créé : %2.")
            .arg(fileName, QString::fromLocal8Bit(file.Error()));
    }

    // The document is made in memory, then written whole: the PDF writer tells nothing of a
    // write that failed.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer and its painter live only in this block. Ending the painter makes Qt write
        // the closing parts of the PDF, so the buffer is complete when it is read below.
        QPdfWriter writer(&pdf);
        writer.setTitle(content.title);
        writer.setCreator(QString::fromLatin1(kDocumentCreator));
        const QMarginsF margins(kDocumentMarginMm, kDocumentMarginMm, kDocumentMarginMm, kDocumentMarginMm);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Millimeter));

        QPainter painter;
        if (!painter.begin(&writer)) {
            file.Abandon();
            return NotWritten(fileName, {});
        }
        // The painter's origin is the top-left corner inside the margins.
        const QRectF area(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        const DocumentFonts fonts(font, writer);
        // Leaves room for the footer and one empty body line above it: 1000 less 34 and 40 gives a
        // body of 926.
        const qreal bodyHeight = area.height() - fonts.footer.Step() - fonts.body.Step();

        PageLayout layout(fonts, area.width(), bodyHeight);
        layout.Paragraph(Style::Title, content.title);
        for (const QString& line : content.heading) layout.Paragraph(Style::Body, line);
        layout.Gap();
        const qreal labelX = layout.LabelColumn(content.sections);
        for (const DocumentSection& section : content.sections) layout.Section(section, labelX);
        const std::vector<Page> pages = std::move(layout).Pages();

        painter.setPen(color);
        const int count = static_cast<int>(pages.size());
        for (int page = 0; page < count; ++page) {
            // Beginning the painter has already opened the first page, so a new one is asked for
            // only from the second on.
            if (page > 0 && !writer.newPage()) {
                painter.end();
                file.Abandon();
                return NotWritten(fileName, {});
            }
            for (const Run& run : pages[static_cast<std::size_t>(page)]) {
                const StyleFont& style = fonts.Of(run.style);
                painter.setFont(style.font);
                painter.drawText(QPointF(run.at.x(), run.at.y() + style.metrics.ascent()), run.text);
            }
            DrawFooter(painter, fonts, content.footer, page + 1, count, area);
        }
        painter.end();
    }
    const QByteArray bytes = WithAuthor(pdf.data(), DocumentAuthor());
    // A finished PDF is never empty, so no bytes means that the writer failed, and the previous
    // file must stay.
    if (bytes.isEmpty()) {
        file.Abandon();
        return NotWritten(fileName, {});
    }
    // errno is handed over at once, before another call can change it. The outcome is then read
    // from Commit alone.
    if (!WriteAll(file.Fd(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        file.Fail(errno);
    if (!file.Commit()) return NotWritten(fileName, file.Error());
    return QString();
}

}  // namespace talvane
