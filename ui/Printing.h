#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <string>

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

// The same on the system's default printer.
QString PrintReportOnDefaultPrinter(const std::string& stream, const QFont& font, const QColor& color);

// Shows the print font dialog modally, with a button to choose the colour as well. The dialog
// keeps its former font (currentFont) and colour when the user cancels. Returns true when the
// user confirmed.
bool ExecPrintFontDialog(QFontDialog& dialog);
// The colour chosen with the dialog: the window-text colour until the user confirms another.
QColor PrintFontColor(const QFontDialog& dialog);

}  // namespace talvane
