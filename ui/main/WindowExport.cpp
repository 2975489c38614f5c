// The main window's export of its answers for a spreadsheet: the command in the Fichier menu and
// in the grid's context menu, its file dialog and what it tells, by the rules of search/export
// (ExportFormat for the file's name and kind, AnswerExport for the writing).

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

#include "ui_MainWindow.h"

#include "AnswerExport.h"
#include "ExportFormat.h"
#include "FileDetails.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "Printing.h"
#include "WindowFileDialog.h"
#include "WindowSettings.h"

namespace talvane {

namespace {

constexpr const char* kExportFolderKey = "reponses/dossier";

// The dialog's kinds of file, CSV first: a name typed without a known extension gets the kind
// chosen here, CSV unless the user picks the workbook.
const QString kCsvFilter = QStringLiteral("Fichier CSV pour tableur (*.csv)");
const QString kXlsxFilter = QStringLiteral("Classeur Excel (*.xlsx)");

// The grid's rows as the export reads them: the code, and the label as the grid shows it (A-Z
// lower-cased, as printed and copied), whole.
class GridRows final : public ExportedRows {
public:
    GridRows(const ResultGridModel& grid, std::int32_t count) : grid_(grid), count_(count) {}
    std::int64_t Count() const override { return count_; }
    std::string_view Code(std::int64_t row) const override { return grid_.Code(static_cast<int>(row)); }
    std::string_view Label(std::int64_t row) const override { return label_ = grid_.Label(static_cast<int>(row)); }

private:
    const ResultGridModel& grid_;
    std::int32_t count_;
    mutable std::string label_;
};

// The core's reasons start in lower case and end without a full stop.
QString Reason(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void TForm1::SetupAnswersExport() {
    connect(ui_->ExporterReponses1, &QAction::triggered, this, &TForm1::ExporterReponses1Click);
    // The same command under the grid's copies. Its access key is its own: "Copier les &lignes"
    // takes the L of the menu bar's entry there.
    auto* separator = new QAction(ui_->Grid1);
    separator->setSeparator(true);
    gridExport_ = new QAction(QStringLiteral("&Exporter les réponses..."), ui_->Grid1);
    gridExport_->setObjectName(QStringLiteral("ExporterReponsesGrille"));
    gridExport_->setStatusTip(ui_->ExporterReponses1->statusTip());
    connect(gridExport_, &QAction::triggered, this, &TForm1::ExporterReponses1Click);
    ui_->Grid1->addAction(separator);
    ui_->Grid1->addAction(gridExport_);
    SetAnswersOnShow(0);
}

void TForm1::SetAnswersOnShow(std::int32_t count) {
    answersOnShow_ = std::max(count, 0);
    ui_->ExporterReponses1->setEnabled(answersOnShow_ > 0);
    gridExport_->setEnabled(answersOnShow_ > 0);
}

void TForm1::ExporterReponses1Click() {
    if (ending_ || searching_ || answersOnShow_ <= 0) return;
    QSettings settings = talvane::WindowSettings();
    QString folder = settings.value(QLatin1String(kExportFolderKey)).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    }
    // The PDF's name without its extension, which the kind chosen gives.
    const QString name =
        QFileInfo(talvane::DefaultPdfName(ui_->Trouve1->text(), QDate::currentDate())).completeBaseName();

    WindowFileDialog dialog(this, QStringLiteral("Exporter les réponses"), QDir(folder).filePath(name),
                            kCsvFilter + QStringLiteral(";;") + kXlsxFilter);
    dialog.setObjectName(QStringLiteral("ExportAnswersDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name without any extension gets the chosen kind's before the dialog asks about a file of
    // that name.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kXlsxFilter ? QStringLiteral("xlsx") : QStringLiteral("csv"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString typed = dialog.selectedFiles().constFirst();
    const ExportFormat chosen = dialog.selectedNameFilter() == kXlsxFilter ? ExportFormat::Xlsx : ExportFormat::Csv;
    const std::string path = ExportFileName(QFile::encodeName(typed).toStdString(), chosen);
    const ExportFormat format = FormatOfName(path).value_or(chosen);
    const QString file = QFile::decodeName(path.c_str());
    const QFileInfo written(file);
    settings.setValue(QLatin1String(kExportFolderKey), written.absolutePath());
    // The dialog asked about the name typed; the extension added makes another one. (A folder of
    // that name is refused by the export itself.)
    if (file != typed && written.exists() && !written.isDir() &&
        MessageBox::Ask(
            this, QMessageBox::Question, QStringLiteral("Exporter les réponses"),
            QStringLiteral("Le fichier « %1 » existe déjà. Voulez-vous le remplacer ?").arg(written.fileName()),
            QStringLiteral("Dossier : %1").arg(QDir::toNativeSeparators(written.absolutePath())),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;

    ShowHint(QString());  // no earlier export's hint stays over this one's outcome
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportOutcome outcome = ExportAnswers(path, format, GridRows(*gridModel_, answersOnShow_));
    QApplication::restoreOverrideCursor();
    if (outcome.failure) {
        // Nothing was written: a file of that name stays as it was.
        ShowBox(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                (written.isFile() ? QStringLiteral("Les réponses n'ont pas pu être exportées dans « %1 » : le fichier "
                                                   "reste tel qu'il était.")
                                  : QStringLiteral("Les réponses n'ont pas pu être exportées dans « %1 » : aucun "
                                                   "fichier n'a été écrit."))
                    .arg(written.fileName()),
                FileDetails(written.fileName(), Reason(outcome.failure.reason),
                            QDir::toNativeSeparators(written.absolutePath())));
        return;
    }
    const QString count = QLocale(QLocale::French).toString(static_cast<qlonglong>(outcome.rowsWritten));
    ShowHint((outcome.rowsWritten == 1 ? QStringLiteral("%1 réponse exportée dans %2")
                                       : QStringLiteral("%1 réponses exportées dans %2"))
                 .arg(count, QDir::toNativeSeparators(written.absoluteFilePath())));
}

}  // namespace talvane
