#pragma once

#include <QColor>
#include <QFont>
#include <QPrintPreviewDialog>
#include <QString>

#include <memory>
#include <string>

class QDate;
class QFontDialog;
class QPrinter;

namespace talvane {

// The font of a print when none has been chosen: Arial 10 pt, the rest as the printer's default.
QFont DefaultPrintFont();
// The dialog's font made ready for the printer: a size given in screen pixels becomes points, so
// that it keeps its size on paper.
QFont ChosenPrintFont(const QFont& dialogFont);

// Prints a report stream (Windows-1252, see BuildReport) with the text flow of PrinterTextDevice,
// in that font and colour, on a printer that is already set up: the default printer, or a PDF file.
// The job's document name is empty. Returns an empty string on success, else the message to show;
// on error nothing is printed.
QString PrintReport(QPrinter& printer, const std::string& stream, const QFont& font, const QColor& color);

// The message PrintReportOnDefaultPrinter gives when the system has no printer at all.
inline constexpr const char* kNoPrinterText = "Aucune imprimante n'est installée : l'impression est impossible.";

// The same on the system's default printer.
QString PrintReportOnDefaultPrinter(const std::string& stream, const QFont& font, const QColor& color);

// The name offered for a PDF of the answers: the query's first term and the date, as in
// "FRACTURE-2026-12-14.pdf", or "Talvane-2026-12-14.pdf" when the term is empty. Characters a
// file name cannot hold on the usual desktops ("/", "\\", ":", "*", "?", quotes, "<", ">", "|")
// become "_"; spaces inside the term become "-".
QString DefaultPdfName(const QString& term, const QDate& date);

// The printer a preview lays its pages out for: the system's default printer when there is a
// usable one, else a PDF printer (from which the preview's print button writes a PDF file).
std::unique_ptr<QPrinter> PreviewPrinter();

// Qt's print preview of a report: every page it shows, and a print started from it, goes through
// PrintReport with the given font and colour.
class ReportPreviewDialog : public QPrintPreviewDialog {
    Q_OBJECT

public:
    ReportPreviewDialog(QPrinter* printer, std::string stream, const QFont& font, const QColor& color,
                        QWidget* parent = nullptr);
    // The message of the last print that failed from this preview, empty when none did.
    const QString& LastError() const { return lastError_; }

private:
    QString lastError_;
};

// Shows the print font dialog modally, with a button to choose the colour as well. The dialog
// keeps its former font (currentFont) and colour when the user cancels. Returns true when the
// user confirmed.
bool ExecPrintFontDialog(QFontDialog& dialog);
// The colour chosen with the dialog: the window-text colour until the user confirms another.
QColor PrintFontColor(const QFontDialog& dialog);

}  // namespace talvane
