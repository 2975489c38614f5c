#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

namespace talvane {

// One line of a document's list: a code and its label, and maybe a note under the label, in its
// column (a relabelled code's new label).
struct DocumentEntry {
    QString code;
    QString label;
    QString note;
};

// Entries under a heading of their own (none when the heading is empty).
struct DocumentSection {
    QString heading;
    std::vector<DocumentEntry> entries;
};

// What a PDF document says, as text.
struct PdfDocumentContent {
    // The file's title, and the first line of the first page.
    QString title;
    // The lines under the title, on the first page only.
    QStringList heading;
    std::vector<DocumentSection> sections;
    // What every page's footer says at its left; « page N / M » stands at its right.
    QString footer;
};

// The program that writes the documents, as their PDF names it (its Creator). Their author is the
// user (DocumentAuthor).
inline constexpr const char* kDocumentCreator = "Talvane";

// Writes the content as a PDF document that reads as one, unlike a printer's page flow:
//
// - A4 portrait pages, with margins of kDocumentMarginMm on every side: nothing is drawn in them.
// - The text in `font` and `color`, with Liberation Sans after the font's own families, so that
//   every character of a Windows-1252 label has a glyph whatever font was chosen. The title is in
//   bold, a quarter larger; the section headings in bold; the footer a little smaller.
// - The first page begins with the title and the heading lines, each wrapped at word boundaries,
//   and an empty line.
// - Each entry is its code, then its label in the label column, wrapped at word boundaries (see
//   WrapAtWords): continuation lines start under the label's first character, never under the
//   code; a note starts a line of its own there, under the label. The label column begins after
//   the widest code of the document plus three spaces, at most a third of the page's width in; a
//   code wider than that wraps in its own column.
// - An entry that fits on a page is never split across two; a taller one goes on from page to
//   page. A section heading never ends a page: it goes to the next page with its first entry.
// - Every page ends with the footer: `footer` at the left, cut with « … » where it would reach the
//   page number, and « page N / M » at the right, M the document's number of pages.
//
// The file is written whole or not at all: its previous content, if any, stays as it was until
// the new document is complete (see ReplacedFile). Returns an empty string on success, else the
// French message to show, naming the file.
QString WritePdfDocument(const QString& fileName, const PdfDocumentContent& content, const QFont& font,
                         const QColor& color);

inline constexpr double kDocumentMarginMm = 20.0;

}  // namespace talvane
