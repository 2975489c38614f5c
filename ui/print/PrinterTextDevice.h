#pragma once

#include <QFontMetrics>
#include <QString>
#include <QStringView>

#include <string_view>

class QPainter;
class QPrinter;

namespace talvane {

// What the text flow needs of a page: measures in device units and two actions.
class TextSurface {
public:
    virtual ~TextSurface() = default;

    virtual int TextWidth(QStringView text) const = 0;
    // Height of a line of text in the current font.
    virtual int FontHeight() const = 0;
    virtual int AverageCharWidth() const = 0;
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Draws text with the top of its line at y.
    virtual void DrawText(int x, int y, QStringView text) = 0;
    // Ends the current page and starts a blank one; false when the printer cannot.
    virtual bool NewPage() = 0;
};

// A plain text stream laid out on pages, from the top-left corner of the printable area.
// Characters are gathered and drawn at the current position, which then moves right by the drawn
// width. LF ends a line: x goes back to 0 and y moves down by the tallest text drawn on the line
// plus 2 units, or by the font's height when nothing was drawn. CR is ignored, form feed starts a
// new page, a tab moves x to the next stop (stops are 8 average character widths apart). Text
// that would run past the page width is cut after the last whole character that fits and goes on
// with the next line. When a line has ended lower than the page height less twice its height (for
// an empty line: lower than the page height), the next page begins at x = 0, y = 0.
//
// A page break found at a line end is carried out when something is next drawn (or at a form
// feed), so that a job never ends on a blank sheet; every position is as if the page had started
// at once.
class PrinterTextDevice {
public:
    explicit PrinterTextDevice(TextSurface& surface) : surface_(surface) {}

    // Windows-1252 bytes.
    void Write(std::string_view cp1252);
    // Draws what is still gathered. Returns false when the printer failed to start a page.
    bool Close();

    int X() const { return x_; }
    int Y() const { return y_; }

private:
    void Put(char16_t ch);
    void Flush();
    void DrawPiece(QStringView text);
    void Draw(QStringView text, int width);
    void EndLine();
    void Tab();
    void FormFeed();
    void StartPendingPage();

    TextSurface& surface_;
    QString gathered_;
    int x_ = 0;
    int y_ = 0;
    int tallest_ = 0;  // tallest text drawn on the current line
    bool drewOnLine_ = false;
    bool pageBreakPending_ = false;
    bool failed_ = false;
};

// Draws with a painter that is active on a printer. The font and pen are the painter's at the
// time of construction; positions are the printer's device units, relative to the printable area.
class PainterTextSurface final : public TextSurface {
public:
    PainterTextSurface(QPainter& painter, QPrinter& printer);

    int TextWidth(QStringView text) const override;
    int FontHeight() const override;
    int AverageCharWidth() const override;
    int PageWidth() const override;
    int PageHeight() const override;
    void DrawText(int x, int y, QStringView text) override;
    bool NewPage() override;

private:
    QPainter& painter_;
    QPrinter& printer_;
    QFontMetrics metrics_;
};

}  // namespace talvane
