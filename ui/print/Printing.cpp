/*
 * Prints a report stream on a printer or into a PDF file, previews it, and lets the user pick its
 * font and colour. Printing on the default printer and painting the preview both go through
 * PrintReport, which returns a French message on failure and an empty string on success. It draws
 * through a text device, and ends the painter before asking what became of the job. A QFont
 * carries no colour, so the one chosen stays on the font dialog as a property, for PrintFontColor
 * to read back.
 */
#include "Printing.h"

#include <QColorDialog>
#include <QDate>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <dlfcn.h>

#include "PrinterTextDevice.h"

namespace talvane {

namespace {

// Dynamic properties that keep the colour with the font dialog itself.
constexpr const char* kColorProperty = "talvanePrintColor";
// Holds the colour picked while the dialog is open; it becomes the kept colour only when the
// dialog is accepted.
constexpr const char* kPendingColorProperty = "talvanePendingPrintColor";
constexpr const char* kColorButtonName = "talvanePrintColorButton";

constexpr qreal kScreenDotsPerInch = 96.0;

QString PrinterDescription(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("le fichier « %1 »").arg(printer.outputFileName());
    return QStringLiteral("l'imprimante « %1 »").arg(printer.printerName());
}

// Qt hands a finished job to the CUPS library it has loaded, without looking at the answer.
// That library keeps the status of its last request for the thread, so right after the painter
// ends it tells whether the scheduler took the job. Returns the scheduler's reason when it was
// Refused, an empty string otherwise (or when no CUPS library is in use).
QString RefusedJobReason() {
    // RTLD_NOLOAD gives a handle only when the library is already in the process: loading it
    // afresh would give a status unrelated to the job. The handle still counts as a reference,
    // which the dlclose below gives back.
    void* cups = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (cups == nullptr) return QString();
    using LastError = int (*)();
    using LastErrorString = const char* (*)();
    const auto lastError = reinterpret_cast<LastError>(::dlsym(cups, "cupsLastError"));
    const auto lastErrorString = reinterpret_cast<LastErrorString>(::dlsym(cups, "cupsLastErrorString"));
    constexpr int kFirstErrorStatus = 0x0400;  // IPP client and server errors start here
    QString reason;
    if (lastError != nullptr && lastError() >= kFirstErrorStatus) {
        const char* text = lastErrorString != nullptr ? lastErrorString() : nullptr;
        // A status without a text is shown as four hexadecimal digits: 0x0507 reads « erreur 0507
        // ».
        reason = text != nullptr && *text != '\0' ? QString::fromLocal8Bit(text)
                                                  : QStringLiteral("erreur %1").arg(lastError(), 4, 16, QChar(u'0'));
    }
    ::dlclose(cups);
    return reason;
}

// Shows the colour on our button and in the dialog's sample text (the line edit of its sample box).
void ShowColor(QFontDialog& dialog, QPushButton* button, const QColor& color) {
    QPixmap swatch(12, 12);
    swatch.fill(color);
    button->setIcon(QIcon(swatch));
    // QFontDialog has no public access to its sample field, so it is looked for among the child
    // widgets. If none is found, only the button shows the colour.
    for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        if (auto* sample = box->findChild<QLineEdit*>()) {
            QPalette palette = sample->palette();
            palette.setColor(QPalette::Text, color);
            sample->setPalette(palette);
        }
    }
}

}  // namespace

QFont DefaultPrintFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Arial")});
    font.setPointSize(10);
    return font;
}

QFont ChosenPrintFont(const QFont& dialogFont) {
    QFont font = dialogFont;
    // A font sized in pixels would keep that number of dots on the printer and come out tiny. At
    // 96 dots per inch, 16 px becomes 12 pt, a size that holds at every resolution.
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / kScreenDotsPerInch);
    return font;
}

QString PrintReport(QPrinter& printer, const std::string& stream, const QFont& font, const QColor& color) {
    printer.setDocName(QString());
    // Keeps the printer's margins out of the page: its width, height and painter origin then
    // describe the printable area, which the text device takes as its whole page.
    printer.setFullPage(false);

    QPainter painter;
    if (!painter.begin(&printer)) {
        return QStringLiteral(
                   "L'impression n'a pas pu commencer sur %1 : "
                   "l'imprimante refuse le travail ou n'est pas accessible.")
            .arg(PrinterDescription(printer));
    }
    // Has to be set before the surface is built, since the surface takes its metrics from the
    // painter's font at that moment.
    painter.setFont(font);
    painter.setPen(color);

    PainterTextSurface surface(painter, printer);
    PrinterTextDevice device(surface);
    device.Write(stream);
    if (!device.Close()) {
        // Aborted while the painter is still active; ending the painter first would complete the
        // job and send it off.
        printer.abort();
        painter.end();
        return QStringLiteral(
                   "L'impression sur %1 a échoué au changement de page : "
                   "le travail a été annulé.")
            .arg(PrinterDescription(printer));
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        return QStringLiteral("Le travail d'impression a été refusé par %1.").arg(PrinterDescription(printer));
    }
    // Only a native job goes to CUPS. For a PDF file, the status found there would belong to some
    // earlier request of the thread.
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QString reason = RefusedJobReason();
        if (!reason.isEmpty()) {
            return QStringLiteral("Le travail d'impression a été refusé par %1 : %2")
                .arg(PrinterDescription(printer), reason);
        }
    }
    return QString();
}

QString PrintReportOnDefaultPrinter(const std::string& stream, const QFont& font, const QColor& color) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return QString::fromUtf8(kNoPrinterText);
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid()) {
        return QStringLiteral(
                   "L'imprimante par défaut « %1 » n'est pas accessible : "
                   "l'impression est impossible.")
            .arg(info.printerName());
    }
    return PrintReport(printer, stream, font, color);
}

// Makes a file name from a search term and a date. Runs of white space shrink to one space, then
// become hyphens, and characters that file systems may refuse become underscores: "chat / chien"
// gives a name beginning with "chat-_-chien". A term with nothing but white space falls back to a
// fixed name.
QString DefaultPdfName(const QString& term, const QDate& date) {
    QString name = term.simplified();
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    for (QChar& ch : name) {
        if (ch.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(ch)) ch = QLatin1Char('_');
    }
    if (name.isEmpty()) name = QStringLiteral("Talvane");
    return QStringLiteral("%1-%2.pdf").arg(name, date.toString(Qt::ISODate));
}

std::unique_ptr<QPrinter> PreviewPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (printer->isValid()) return printer;
    }
    // The preview needs a printer to take its page size and metrics from even when there is no
    // usable default one; a PDF printer serves without any device.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

ReportPreviewDialog::ReportPreviewDialog(QPrinter* printer, std::string stream, const QFont& font, const QColor& color,
                                         QWidget* parent)
    : QPrintPreviewDialog(printer, parent) {
    setWindowTitle(QStringLiteral("Aperçu avant impression"));
    // The preview asks for its pages again whenever it has to rebuild them, such as after a change
    // of orientation. The handler therefore owns its copy of the stream and prints from it without
    // using it up.
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this, stream = std::move(stream), font, color](QPrinter* target) {
                const QString error = PrintReport(*target, stream, font, color);
                if (!error.isEmpty()) lastError_ = error;
            });
}

// The property exists only once a font dialog has been accepted; until then the dialog's own text
// colour is used.
QColor PrintFontColor(const QFontDialog& dialog) {
    const QVariant stored = dialog.property(kColorProperty);
    if (stored.isValid()) return stored.value<QColor>();
    return dialog.palette().color(QPalette::WindowText);
}

bool ExecPrintFontDialog(QFontDialog& dialog) {
    // The colour button and the sample are reached as child widgets, which a native dialog would
    // not have.
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    // Each run starts from the kept colour, so a pick from a cancelled run cannot be confirmed by
    // a later one.
    dialog.setProperty(kPendingColorProperty, PrintFontColor(dialog));

    // The font dialog offers underline and strike-out; the colour comes from a button of our own
    // beside its OK and Cancel, added once.
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(kColorButtonName));
    if (!button) {
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
            button = buttons->addButton(QStringLiteral("Co&uleur..."), QDialogButtonBox::ActionRole);
            button->setObjectName(QString::fromLatin1(kColorButtonName));
            button->setToolTip(QStringLiteral("Couleur des caractères à l'impression"));
            QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, button] {
                const QColor current = dialog.property(kPendingColorProperty).value<QColor>();
                // Qt's own dialog, in French like the rest: the desktop's would speak its locale.
                const QColor picked = QColorDialog::getColor(current, &dialog, QStringLiteral("Couleur d'impression"),
                                                             QColorDialog::DontUseNativeDialog);
                // Cancelling the colour dialog gives an invalid colour; the pending one then
                // stays.
                if (!picked.isValid()) return;
                dialog.setProperty(kPendingColorProperty, picked);
                ShowColor(dialog, button, picked);
            });
        }
    }
    // Also puts the display right after a cancelled run, when the button and sample may still show
    // the colour that was dropped.
    if (button) ShowColor(dialog, button, PrintFontColor(dialog));

    const QFont before = dialog.currentFont();
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // Accepting stores the colour even when none was picked: from then on PrintFontColor returns
    // it and no longer follows the palette.
    if (confirmed)
        dialog.setProperty(kColorProperty, dialog.property(kPendingColorProperty));
    else
        dialog.setCurrentFont(before);  // what the user browsed and cancelled is dropped
    return confirmed;
}

}  // namespace talvane
