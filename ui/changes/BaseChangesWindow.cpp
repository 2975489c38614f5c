/*
 * Compares two bases of codes once, during construction, and shows the differences as three tables
 * that can be filtered, copied, printed, previewed or exported to PDF. CompareBases hands each
 * difference to Collector, which appends it to one of three list models; the filter then narrows
 * those same models without comparing again. ShowCounts derives the summary and the group titles
 * from the stored outcome and the models, so it has to run after either changes. Printing and
 * export work from the same models and filter text. ShowBaseChanges is the way in that discards
 * the window when the comparison failed.
 */
#include "BaseChangesWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

#include "ApplicationTitle.h"
#include "ChangeListModel.h"
#include "ChangesDocument.h"
#include "ChangesReport.h"
#include "Cp1252Text.h"
#include "FileDetails.h"
#include "MessageBox.h"
#include "Printing.h"
#include "ScreenFit.h"
#include "WindowFileDialog.h"
#include "WindowKeys.h"

namespace talvane {

namespace {

QString Caption() { return QString::fromUtf8(kApplicationTitle); }

// The path as the bytes the file system uses, which CompareBases takes; ShowBaseChanges turns its
// failed file back with decodeName.
std::string FileBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A count with its thousands apart, as the import's summary writes them: "2 923".
QString Number(std::int64_t n) { return QLocale(QLocale::French, QLocale::France).toString(static_cast<qlonglong>(n)); }

// "1 code nouveau", "2 codes nouveaux", "0 code nouveau" as French counts them.
QString Counted(std::int64_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(Number(n), QString::fromUtf8(n > 1 ? many : one));
}

// Gathers what the comparison tells into the three groups.
class Collector : public BaseChangeConsumer {
public:
    // Only references are held, so the three models must outlive the collector.
    Collector(ChangeListModel& added, ChangeListModel& removed, ChangeListModel& relabelled)
        : added_(added), removed_(removed), relabelled_(relabelled) {}
    bool Added(std::string_view code, std::string_view label) override {
        // The code and label are copied into strings of the row's own, so the row does not depend
        // on how long the views stay valid. The third field, the new label, is filled for
        // relabelled codes only.
        added_.Append({std::string(code), std::string(label), {}});
        return true;
    }
    bool Removed(std::string_view code, std::string_view label) override {
        removed_.Append({std::string(code), std::string(label), {}});
        return true;
    }
    bool Relabelled(std::string_view code, std::string_view oldLabel, std::string_view newLabel) override {
        relabelled_.Append({std::string(code), std::string(oldLabel), std::string(newLabel)});
        return true;
    }

private:
    ChangeListModel& added_;
    ChangeListModel& removed_;
    ChangeListModel& relabelled_;
};

// The button is made without a parent and gets one when the caller puts it in a layout. It is not
// an automatic default, so QDialog does not choose it for Enter.
QPushButton* Button(const QString& text, const QString& toolTip, const QString& objectName) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setAutoDefault(false);
    return button;
}

// Copies the selected rows of a group (its current row when none is), a line each.
void CopyRows(QTableView* table) {
    // The cast is unchecked: it holds because AddGroup gives each table a ChangeListModel
    // directly. A proxy model put in between would break it.
    const auto* model = static_cast<const ChangeListModel*>(table->model());
    std::vector<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows()) rows.push_back(index.row());
    if (rows.empty() && table->currentIndex().isValid()) rows.push_back(table->currentIndex().row());
    // The selection lists rows in no promised order; after sorting, rows 7 and 2 are copied as 2
    // then 7, as they stand on screen.
    std::sort(rows.begin(), rows.end());
    QString text;
    for (const int row : rows) text += model->CopiedText(row);
    // With nothing to copy, the clipboard keeps what it had.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

}  // namespace

// Builds the widgets first and compares last, because the comparison fills the models and
// ShowCounts writes into the labels. The whole comparison runs before the constructor returns, so
// the outcome can be read at once.
BaseChangesWindow::BaseChangesWindow(const QString& oldPath, const QString& newPath, Folding folding, QWidget* parent)
    : QDialog(parent), oldPath_(oldPath), newPath_(newPath), folding_(folding) {
    setObjectName(QStringLiteral("BaseChangesWindow"));
    setModal(false);
    const QString oldName = QFileInfo(oldPath).fileName();
    const QString newName = QFileInfo(newPath).fileName();
    setWindowTitle(QStringLiteral("Changements de « %1 »").arg(newName));

    // The window owns the models, since a table view does not take ownership of the model it is
    // given.
    added_ = new ChangeListModel(ChangeListModel::Group::Added, this);
    removed_ = new ChangeListModel(ChangeListModel::Group::Removed, this);
    relabelled_ = new ChangeListModel(ChangeListModel::Group::Relabelled, this);

    auto* layout = new QVBoxLayout(this);
    auto* bases = new QLabel(QStringLiteral("De l'ancienne base « %1 » à la nouvelle « %2 »").arg(oldName, newName));
    bases->setObjectName(QStringLiteral("LBases"));
    // File names are shown literally, even one that looks like markup.
    bases->setTextFormat(Qt::PlainText);
    bases->setToolTip(QStringLiteral("Ancienne : %1\nNouvelle : %2")
                          .arg(QDir::toNativeSeparators(QFileInfo(oldPath).absoluteFilePath()),
                               QDir::toNativeSeparators(QFileInfo(newPath).absoluteFilePath())));
    layout->addWidget(bases);
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("LResume"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("&Filtre :"));
    filter_ = new QLineEdit;
    filter_->setObjectName(QStringLiteral("EFiltre"));
    filter_->setClearButtonEnabled(true);
    filter_->setPlaceholderText(QStringLiteral("un terme ou un code"));
    filter_->setToolTip(
        QStringLiteral("Ne garde que les changements dont le code ou un libellé contient ce texte, comme le "
                       "trouverait une recherche"));
    // The buddy makes the label's access key, Alt+F, move the focus to the field.
    filterLabel->setBuddy(filter_);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    layout->addLayout(filterRow);

    auto* groups = new QSplitter(Qt::Vertical);
    // No group can be dragged down to nothing and so seem to be missing.
    groups->setChildrenCollapsible(false);
    // `title` and `table` are references to the window's pointer members, which are set here. The
    // name makes both object names: "Nouveaux" gives "LNouveaux" and "TNouveaux".
    const auto addGroup = [&](ChangeListModel* model, QLabel*& title, QTableView*& table, const QString& name) {
        auto* box = new QWidget;
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        title = new QLabel;
        title->setObjectName(QStringLiteral("L") + name);
        table = AddGroup(model, QStringLiteral("T") + name);
        title->setBuddy(table);
        boxLayout->addWidget(title);
        boxLayout->addWidget(table);
        groups->addWidget(box);
    };
    addGroup(added_, addedTitle_, addedTable_, QStringLiteral("Nouveaux"));
    addGroup(removed_, removedTitle_, removedTable_, QStringLiteral("Supprimes"));
    addGroup(relabelled_, relabelledTitle_, relabelledTable_, QStringLiteral("Modifies"));
    addedTable_->setToolTip(QStringLiteral("Les codes de la nouvelle base que l'ancienne n'avait pas"));
    removedTable_->setToolTip(QStringLiteral("Les codes de l'ancienne base que la nouvelle n'a plus"));
    relabelledTable_->setToolTip(QStringLiteral("Les codes des deux bases dont le libellé a changé"));
    layout->addWidget(groups, 1);
    // Gives the Copier button a table to work on before any group has had the focus.
    lastTable_ = addedTable_;

    auto* buttons = new QHBoxLayout;
    QPushButton* copy = Button(QStringLiteral("&Copier"),
                               QStringLiteral("Copier les lignes choisies du dernier groupe parcouru (Ctrl+C) : "
                                              "code et libellés séparés par une tabulation"),
                               QStringLiteral("BCopier"));
    QPushButton* print = Button(QStringLiteral("&Imprimer"),
                                QStringLiteral("Imprimer les changements affichés sur l'imprimante par défaut"),
                                QStringLiteral("BImprimer"));
    QPushButton* preview = Button(QStringLiteral("A&perçu..."), QStringLiteral("Voir les pages avant de les imprimer"),
                                  QStringLiteral("BApercu"));
    QPushButton* pdf =
        Button(QStringLiteral("Exporter en P&DF..."),
               QStringLiteral("Écrire les changements affichés dans un fichier PDF"), QStringLiteral("BExporter"));
    QPushButton* close =
        Button(QStringLiteral("Fer&mer"), QStringLiteral("Fermer cette fenêtre (Échap)"), QStringLiteral("BFermer"));
    for (QPushButton* button : {copy, print, preview, pdf}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(filter_, &QLineEdit::textChanged, this, &BaseChangesWindow::EFiltreChange);
    connect(copy, &QPushButton::clicked, this, &BaseChangesWindow::BCopierClick);
    connect(print, &QPushButton::clicked, this, &BaseChangesWindow::BImprimerClick);
    connect(preview, &QPushButton::clicked, this, &BaseChangesWindow::BApercuClick);
    connect(pdf, &QPushButton::clicked, this, &BaseChangesWindow::BExporterClick);
    connect(close, &QPushButton::clicked, this, &BaseChangesWindow::close);
    // Each call places its second widget right after its first, so the chain is written in the
    // order Tab follows. The widgets must already be in this window, which the layouts above have
    // seen to.
    setTabOrder(filter_, addedTable_);
    setTabOrder(addedTable_, removedTable_);
    setTabOrder(removedTable_, relabelledTable_);
    setTabOrder(relabelledTable_, copy);
    setTabOrder(copy, print);
    setTabOrder(print, preview);
    setTabOrder(preview, pdf);
    setTabOrder(pdf, close);
    InstallWindowKeys(this);

    // Runs on the calling thread, and the collector is needed only for this call. The rows reach
    // the models here; the totals and any failure come back in outcome_.
    Collector collector(*added_, *removed_, *relabelled_);
    outcome_ = CompareBases(FileBytes(oldPath), FileBytes(newPath), &collector);
    ShowCounts();
    resize(760, 600);
    KeepOnScreen(this);
    filter_->setFocus();
}

BaseChangesWindow::~BaseChangesWindow() = default;

// Makes one group's table, still without a parent: the caller's layout adopts it. Copying works
// the same from the shortcut and the context menu, as both use the one action added here.
QTableView* BaseChangesWindow::AddGroup(ChangeListModel* model, const QString& objectName) {
    auto* table = new QTableView;
    table->setObjectName(objectName);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    // Tab leaves the table for the next widget instead of going from cell to cell, which the
    // window's tab order relies on.
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    QHeaderView* rows = table->verticalHeader();
    // All rows share one fixed height, so none has to be measured: a font 16 pixels high gives
    // rows of 20.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 4);
    rows->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->resizeSection(0, 110);
    // With three columns, the second gets a starting width and the last takes the rest. With two,
    // the second is itself the last and is stretched.
    if (model->columnCount() == 3) table->horizontalHeader()->resizeSection(1, 280);
    // Ctrl+C while the group has the focus; the same entry makes its context menu.
    auto* copyRows = new QAction(QStringLiteral("&Copier les lignes"), table);
    copyRows->setShortcuts(QKeySequence::Copy);
    // The three tables carry the same shortcut. With a context as wide as the window, Ctrl+C would
    // be ambiguous between them and would trigger none.
    copyRows->setShortcutContext(Qt::WidgetShortcut);
    connect(copyRows, &QAction::triggered, table, [table] { CopyRows(table); });
    table->addAction(copyRows);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Lets eventFilter see when this table gets the focus.
    table->installEventFilter(this);
    return table;
}

// Remembers the last group that had the focus. A click on Copier may move the focus to the button,
// so by then the focus no longer tells which group was meant. The event is only observed and goes
// on to the table.
bool BaseChangesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        for (QTableView* table : {addedTable_, removedTable_, relabelledTable_})
            if (watched == table) lastTable_ = table;
    }
    return QDialog::eventFilter(watched, event);
}

// The summary comes from the comparison and stays the same under a filter, while the group titles
// follow the rows on show.
void BaseChangesWindow::ShowCounts() {
    const BaseChangeCounts& counts = outcome_.counts;
    QString summary;
    if (outcome_.Failed()) {
        summary =
            QStringLiteral("Les bases n'ont pas pu être comparées : %1.").arg(QString::fromStdString(outcome_.reason));
    } else if (!counts.Any()) {
        summary = QStringLiteral("Aucun changement : les deux bases ont les mêmes codes et les mêmes libellés.");
    } else {
        // With 2 added, 1 removed and 0 relabelled this reads "2 codes nouveaux, 1 supprimé, 0
        // libellé modifié."
        summary = QStringLiteral("%1, %2, %3.")
                      .arg(Counted(counts.added, "code nouveau", "codes nouveaux"),
                           Counted(counts.removed, "supprimé", "supprimés"),
                           Counted(counts.relabelled, "libellé modifié", "libellés modifiés"));
    }
    // The lines left out of both bases are added together. The verb and the ending agree with the
    // sum: 1 gives "n'est pas comparée", 3 gives "ne sont pas comparées".
    const std::int64_t others = outcome_.oldOtherLines + outcome_.newOtherLines;
    if (others > 0)
        summary += QStringLiteral(" %1 sans « ; » (en-têtes, lignes vides) %2 pas comparée%3.")
                       .arg(Counted(others, "ligne", "lignes"),
                            others > 1 ? QStringLiteral("ne sont") : QStringLiteral("n'est"),
                            others > 1 ? QStringLiteral("s") : QString());
    summary_->setText(summary);

    // Unfiltered, a title reads "Nouveaux : 340"; when the filter leaves 12 of them, "Nouveaux :
    // 12 sur 340". The "&" in the names passed below is the access key that leads to the group's
    // table.
    const auto title = [](const QString& name, const ChangeListModel& model) {
        const auto total = static_cast<qsizetype>(model.Total());
        if (model.rowCount() == total) return QStringLiteral("%1 : %2").arg(name, Number(total));
        return QStringLiteral("%1 : %2 sur %3").arg(name, Number(model.rowCount()), Number(total));
    };
    addedTitle_->setText(title(QStringLiteral("&Nouveaux"), *added_));
    removedTitle_->setText(title(QStringLiteral("&Supprimés"), *removed_));
    relabelledTitle_->setText(title(QStringLiteral("&Libellés modifiés"), *relabelled_));
}

// Runs at each change of the text and applies one rule to the three models. An empty filter leaves
// the rule null, which stands for no filter.
void BaseChangesWindow::EFiltreChange() {
    const std::string filter = ToCp1252(filter_->text(), '\0');
    std::unique_ptr<MatchRule> rule;
    if (!filter.empty())
        rule = std::make_unique<MatchRule>(SearchTerms::FromFields({filter, {}, {}, {}, {}, {}}), folding_);
    // The rule is destroyed when this method returns, so a model must not keep the pointer. The
    // counts come after the loop because the titles read each model's filtered row count.
    for (ChangeListModel* model : {added_, removed_, relabelled_}) model->Filter(rule.get());
    ShowCounts();
}

void BaseChangesWindow::BCopierClick() { CopyRows(lastTable_); }

// The report text for both the printer and the preview, built afresh at each call. The filter text
// is read from the field and agrees with the models, since each change of the field has already
// been applied to them.
std::string BaseChangesWindow::Report() const {
    return BuildChangesReport(ToCp1252(QFileInfo(oldPath_).fileName(), '?'),
                              ToCp1252(QFileInfo(newPath_).fileName(), '?'), ToCp1252(filter_->text(), '?'), *added_,
                              *removed_, *relabelled_);
}

// Unlike Report, passes the names and the filter as Unicode, without going through Cp1252. The
// result is an error text, empty when the file was written.
QString BaseChangesWindow::ExportPdf(const QString& fileName) const {
    const PdfDocumentContent document =
        ChangesDocument(QFileInfo(oldPath_).fileName(), QFileInfo(newPath_).fileName(), filter_->text(), *added_,
                        *removed_, *relabelled_, QLocale::system(), QDate::currentDate());
    return WritePdfDocument(fileName, document, DefaultPrintFont(), QColor(Qt::black));
}

// An empty text means success, so callers pass on their result without testing it.
void BaseChangesWindow::ShowPrintingError(const QString& error) {
    if (!error.isEmpty()) MessageBox::Show(this, QMessageBox::Critical, Caption(), error);
}

void BaseChangesWindow::BImprimerClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = PrintReportOnDefaultPrinter(Report(), DefaultPrintFont(), QColor(Qt::black));
    // Restored before any error box, which would otherwise come up under the waiting cursor.
    QApplication::restoreOverrideCursor();
    ShowPrintingError(error);
}

void BaseChangesWindow::BApercuClick() {
    // Declared before the preview, which holds a plain pointer to it, so that it is destroyed
    // after the preview.
    const std::unique_ptr<QPrinter> printer = PreviewPrinter();
    ReportPreviewDialog preview(printer.get(), Report(), DefaultPrintFont(), QColor(Qt::black), this);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.exec();
    ShowPrintingError(preview.LastError());
}

void BaseChangesWindow::BExporterClick() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back on the home folder when the desktop names no documents folder or the one it names
    // does not exist.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    // completeBaseName drops the last suffix only: a base named "codes.v2.txt" is called
    // "codes.v2" here.
    const QString name = DefaultPdfName(QStringLiteral("Changements %1").arg(QFileInfo(newPath_).completeBaseName()),
                                        QDate::currentDate());
    WindowFileDialog dialog(this, QStringLiteral("Exporter les changements en PDF"), QDir(folder).filePath(name),
                            QStringLiteral("Documents PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("ExportPdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets this one: "liste" becomes "liste.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = ExportPdf(dialog.selectedFiles().constFirst());
    QApplication::restoreOverrideCursor();
    ShowPrintingError(error);
}

// Returns the window on show, or null after telling why the bases could not be compared. The
// window deletes itself when closed, so a caller that keeps the pointer must watch for its
// destruction.
BaseChangesWindow* ShowBaseChanges(QWidget* parent, const QString& oldPath, const QString& newPath, Folding folding) {
    // Held by the unique_ptr until it is shown: on failure it is deleted at once instead of
    // staying hidden under its parent for as long as that lives.
    auto window = std::make_unique<BaseChangesWindow>(oldPath, newPath, folding, parent);
    // Refers into the window, which stays alive until after the box below has been answered.
    const BaseComparison& outcome = window->Outcome();
    if (outcome.Failed()) {
        const QString file = QFile::decodeName(outcome.failedFile.c_str());
        MessageBox::Show(
            parent, QMessageBox::Warning, Caption(),
            QStringLiteral("Les changements de « %1 » ne peuvent pas être montrés.").arg(QFileInfo(newPath).fileName()),
            FileDetails(QFileInfo(file).fileName(), QString::fromStdString(outcome.reason),
                        QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // From here Qt owns the window: it goes when closed, or with its parent if that goes first.
    return window.release();
}

}  // namespace talvane
