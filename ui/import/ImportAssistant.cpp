#include "ImportAssistant.h"

#include "ui_ImportAssistant.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "BaseChangesWindow.h"
#include "BaseReplace.h"
#include "BoxSupport.h"
#include "ColumnGuess.h"
#include "FileNames.h"
#include "Import.h"
#include "ImportSummary.h"
#include "MessageBox.h"
#include "ScreenFit.h"
#include "ScrollingContent.h"
#include "WindowFileDialog.h"

namespace talvane {

namespace {

// The progress bar's steps, from nothing to the whole list.
constexpr int kProgressSteps = 1000;
// The widest a column of the preview starts, in pixels.
constexpr int kWidestPreviewColumn = 320;
// The first records a user looks at to check the layout.
constexpr std::size_t kPreviewRecords = 50;
// Why the text's layout controls are disabled for a workbook.
const char* const kNotForAWorkbook =
    "Un classeur n'a ni encodage, ni séparateur, ni guillemets : chaque cellule est une colonne";

// The separators in the order of the separator list.
constexpr char kSeparators[] = {';', '|', '\t', ','};

int SeparatorIndex(char separator) {
    const auto* found = std::find(std::begin(kSeparators), std::end(kSeparators), separator);
    return found == std::end(kSeparators) ? 0 : static_cast<int>(found - std::begin(kSeparators));
}

// A folder deleted under the running program has no path left to tell.
QString FolderOf(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    return folder.isEmpty() ? QStringLiteral("(dossier introuvable)") : QDir::toNativeSeparators(folder);
}

// A column as the lists offer it: its number from 1, and its name when the first record names it.
QString ColumnTitle(std::size_t column, const std::vector<std::string>* names) {
    const QString number = QString::number(column + 1);
    if (names == nullptr || column >= names->size() || (*names)[column].empty())
        return QStringLiteral("Colonne %1").arg(number);
    return QStringLiteral("%1 : %2").arg(number, QString::fromStdString((*names)[column]).simplified());
}

}  // namespace

// The worker's reports to the window, its question, and the window's answer or request to stop.
class TFImport::Progress : public ImportProgress {
public:
    Progress(QProgressBar* bar, TFImport* window) : bar_(bar), window_(window) {}

    bool Advance(std::uint64_t done, std::uint64_t total) override {
        const int step = total == 0 ? kProgressSteps : static_cast<int>(std::min(done, total) * kProgressSteps / total);
        // The bar is the window's: it is set from the window's thread, only when it moves.
        if (shown_.exchange(step) != step)
            QMetaObject::invokeMethod(
                bar_, [bar = bar_, step] { bar->setValue(step); }, Qt::QueuedConnection);
        return !stop_.load();
    }

    // On the worker's thread: the window asks the user, on its own thread, and the worker waits
    // for the answer. Not a blocking queued call: Stop (Annuler, the window closed) wakes the
    // worker too, while the window's thread waits for it to end.
    bool ReplaceSmaller(std::int64_t lines, std::int64_t replacedLines) override {
        std::unique_lock lock(mutex_);
        if (stop_.load()) return false;
        asking_ = true;
        QMetaObject::invokeMethod(
            window_, [window = window_, lines, replacedLines] { window->AskReplaceSmaller(lines, replacedLines); },
            Qt::QueuedConnection);
        answered_.wait(lock, [this] { return !asking_ || stop_.load(); });
        asking_ = false;
        return replace_ && !stop_.load();
    }
    // Whether the worker still waits for an answer.
    bool Asking() {
        const std::lock_guard lock(mutex_);
        return asking_ && !stop_.load();
    }
    void Answer(bool replace) {
        const std::lock_guard lock(mutex_);
        replace_ = replace;
        asking_ = false;
        answered_.notify_all();
    }
    void Stop() {
        const std::lock_guard lock(mutex_);
        stop_.store(true);
        answered_.notify_all();
    }

private:
    QProgressBar* bar_;
    TFImport* window_;
    std::atomic<int> shown_{-1};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;  // over the question and its answer
    std::condition_variable answered_;
    bool asking_ = false;
    bool replace_ = false;
};

void ImportRunPage::SetEnded(bool ended) {
    if (ended_ == ended) return;
    ended_ = ended;
    emit completeChanged();
}

TFImport::TFImport(QWidget* parent) : QWizard(parent), ui_(std::make_unique<Ui::TFImport>()) {
    EnsureResources();
    // The main window's font, as its other windows have.
    setAttribute(Qt::WA_WindowPropagation);
    ui_->setupUi(this);
    // On a small or high-density screen the pages scroll and the buttons stay on the screen.
    for (QWizardPage* page :
         {static_cast<QWizardPage*>(ui_->PageFichier), static_cast<QWizardPage*>(ui_->PageDisposition),
          static_cast<QWizardPage*>(ui_->PageCible), static_cast<QWizardPage*>(ui_->PageImport)})
        ScrollContent(page);
    KeepOnScreen(this);
    // The third page starts the import: no way back once the base may have been replaced.
    ui_->PageCible->setCommitPage(true);
    setButtonText(QWizard::CommitButton, QStringLiteral("&Importer"));
    for (QLabel* problem : {ui_->FileProblem, ui_->LayoutProblem, ui_->TargetProblem}) {
        problem->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
        problem->hide();
    }
    ui_->AccentsNote->hide();
    // Their own tooltips, given back when a text list follows a workbook.
    for (QWidget* control : {static_cast<QWidget*>(ui_->EncodingCombo), static_cast<QWidget*>(ui_->SeparatorCombo),
                             static_cast<QWidget*>(ui_->QuotedCheck), static_cast<QWidget*>(ui_->LineEndCombo)})
        control->setProperty("textToolTip", control->toolTip());
    ui_->BVoirChangements->hide();
    connect(ui_->BVoirChangements, &QPushButton::clicked, this, [this] {
        ShowBaseChanges(this, QFile::decodeName(outcome_.keptCopy.c_str()),
                        QFile::decodeName(running_.targetName.c_str()));
    });
    // One line of text a row: a label's line break shows as the cell's end.
    ui_->PreviewTable->verticalHeader()->setDefaultSectionSize(ui_->PreviewTable->fontMetrics().height() + 6);
    for (QComboBox* list : findChildren<QComboBox*>()) list->installEventFilter(this);
    for (QCheckBox* box : findChildren<QCheckBox*>()) box->installEventFilter(this);
    for (QRadioButton* choice : findChildren<QRadioButton*>()) choice->installEventFilter(this);
    WireHandlers();
}

bool TFImport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWizard::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enter) return QWizard::eventFilter(watched, event);
    for (const WizardButton which : {QWizard::NextButton, QWizard::CommitButton, QWizard::FinishButton}) {
        auto* onward = qobject_cast<QPushButton*>(button(which));
        if (onward != nullptr && onward->isVisible() && onward->isEnabled() && onward->isDefault()) {
            onward->click();
            return true;
        }
    }
    return QWizard::eventFilter(watched, event);
}

TFImport::~TFImport() {
    if (worker_ == nullptr) return;
    progress_->Stop();
    worker_->wait();
    delete worker_;
}

void TFImport::WireHandlers() {
    connect(ui_->BParcourir, &QPushButton::clicked, this, &TFImport::BParcourirClick);
    connect(ui_->FileEdit, &QLineEdit::textEdited, ui_->FileProblem, &QLabel::hide);
    connect(ui_->KeepAccentsCheck, &QCheckBox::toggled, ui_->AccentsNote, &QLabel::setVisible);
    // What the user sets by hand stays so; the rest of the layout is found again around it.
    connect(ui_->EncodingCombo, &QComboBox::activated, this, [this](int index) {
        chosen_.encoding = index == 0 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        LayoutChanged();
    });
    connect(ui_->SeparatorCombo, &QComboBox::activated, this, [this](int index) {
        chosen_.separator = kSeparators[index];
        LayoutChanged();
    });
    // Another sheet: its own header and columns, found again.
    connect(ui_->SheetCombo, &QComboBox::activated, this, [this](int index) {
        sheet_ = SheetChoice{static_cast<std::size_t>(index) + 1, {}};
        chosen_.header.reset();
        ui_->LabelColumnList->clear();
        LayoutChanged();
    });
    connect(ui_->QuotedCheck, &QCheckBox::clicked, this, [this](bool on) {
        chosen_.quoted = on;
        LayoutChanged();
    });
    // Whether the first record names the columns changes which column is the code (by its name,
    // and by the values below it): the columns are guessed again with the header as said.
    connect(ui_->HeaderCheck, &QCheckBox::clicked, this, [this](bool on) {
        chosen_.header = on;
        ui_->LabelColumnList->clear();
        LayoutChanged();
    });
    // Choosing "another file" goes on to its name; typing a name chooses it.
    connect(ui_->TargetOther, &QRadioButton::clicked, ui_->OtherNameEdit, [this] { ui_->OtherNameEdit->setFocus(); });
    connect(ui_->OtherNameEdit, &QLineEdit::textEdited, this, [this] {
        ui_->TargetOther->setChecked(true);
        ShowTargetNote();
    });
    for (QRadioButton* target : {ui_->TargetDiagnostics, ui_->TargetProcedures, ui_->TargetOther})
        connect(target, &QRadioButton::toggled, this, [this](bool on) {
            if (on) ShowTargetNote();
        });
}

void TFImport::BParcourirClick() {
    QString start = ui_->FileEdit->text().trimmed();
    if (start.isEmpty() || !QFileInfo(start).absoluteDir().exists()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
    }
    WindowFileDialog dialog(this, QStringLiteral("Choisir la liste à importer"), start,
                            QStringLiteral("Listes (*.txt *.csv *.xlsx *.ods *.xls);;Tous les fichiers (*)"));
    dialog.setObjectName(QStringLiteral("ImportFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ui_->FileEdit->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    ui_->FileProblem->hide();
    ui_->FileEdit->setFocus();
    // Qt can miss the platform giving this window the keyboard back as the dialog goes (seen under
    // openbox after a Return in the dialog's name field) and leave no window active: keys would
    // reach no field until a click. Once the dialog is gone, this window is made the active one.
    QTimer::singleShot(0, this, [this] {
        if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() == nullptr) {
            QApplication::setActiveWindow(this);
            ui_->FileEdit->setFocus();
        }
    });
}

QString TFImport::TargetFileName() const {
    if (ui_->TargetDiagnostics->isChecked()) return QString::fromLatin1(kDiagnosticsFile);
    if (ui_->TargetProcedures->isChecked()) return QString::fromLatin1(kProceduresFile);
    return ui_->OtherNameEdit->text().trimmed();
}

bool TFImport::validateCurrentPage() {
    switch (currentId()) {
        case FilePage:
            return AcceptFile();
        case LayoutPage:
            return AcceptColumns();
        case TargetPage:
            return AcceptTarget();
        default:
            return QWizard::validateCurrentPage();
    }
}

void TFImport::initializePage(int id) {
    if (id == LayoutPage) {
        ShowLayout();
        ShowPreview();
    }
    if (id == TargetPage) ShowTargetNote();
    QWizard::initializePage(id);
    if (id == ImportPage) StartImport();
}

bool TFImport::AcceptFile() {
    const QString path = ui_->FileEdit->text().trimmed();
    QString problem;
    if (path.isEmpty()) {
        problem =
            QStringLiteral("Choisissez le fichier à importer : tapez son chemin ou cliquez sur « Parcourir... ».");
    } else {
        // Read where it was when chosen, whatever folder the program works in later.
        const std::string name = QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
        const ListLayout found = FindListLayout(name);
        if (found.failure) {
            const QString what = found.failure.errorNumber != 0
                                     ? QStringLiteral("Le fichier « %1 » ne peut pas être lu.")
                                     : QStringLiteral("Le fichier « %1 » n'est pas une liste à importer.");
            problem = QStringLiteral("%1\nDossier : %2\nRaison : %3")
                          .arg(what.arg(QFileInfo(path).fileName()), FolderOf(path),
                               QString::fromStdString(found.failure.reason));
        } else if (name != path_) {
            // Another file: its own layout, nothing chosen by hand yet.
            path_ = name;
            workbook_ = found.workbook;
            sheets_ = found.sheets;
            sheet_ = found.sheet;
            layout_ = found.layout;
            chosen_ = {};
            layoutProblem_.clear();
            ui_->CodeColumnCombo->clear();
            ui_->LabelColumnList->clear();
        }
    }
    ui_->FileProblem->setText(problem);
    ui_->FileProblem->setVisible(!problem.isEmpty());
    if (!problem.isEmpty()) ui_->FileEdit->setFocus();
    return problem.isEmpty();
}

void TFImport::ShowLayout() {
    ui_->EncodingCombo->setCurrentIndex(layout_.encoding == TextEncoding::Utf8 ? 0 : 1);
    ui_->LineEndCombo->setCurrentIndex(layout_.lineEnd == LineEnding::CrLf ? 0
                                       : layout_.lineEnd == LineEnding::Lf ? 1
                                                                           : 2);
    ui_->SeparatorCombo->setCurrentIndex(SeparatorIndex(layout_.separator));
    ui_->QuotedCheck->setChecked(layout_.quoted);
    ui_->HeaderCheck->setChecked(layout_.header);
    for (QWidget* control : {static_cast<QWidget*>(ui_->EncodingCombo), static_cast<QWidget*>(ui_->SeparatorCombo),
                             static_cast<QWidget*>(ui_->QuotedCheck), static_cast<QWidget*>(ui_->LineEndCombo)}) {
        // The line end is shown for information only, never chosen.
        control->setEnabled(!workbook_ && control != ui_->LineEndCombo);
        control->setToolTip(workbook_ ? QString::fromUtf8(kNotForAWorkbook)
                                      : control->property("textToolTip").toString());
    }
    ui_->SheetLabel->setVisible(workbook_);
    ui_->SheetCombo->setVisible(workbook_);
    ui_->SheetCombo->clear();
    for (const std::string& name : sheets_) ui_->SheetCombo->addItem(QString::fromStdString(name));
    ui_->SheetCombo->setCurrentIndex(static_cast<int>(sheet_.number) - 1);
}

void TFImport::LayoutChanged() {
    const ListLayout found = FindListLayout(path_, chosen_, sheet_);
    layoutProblem_ = found.failure.reason;
    if (!found.failure) {
        layout_ = found.layout;
    } else {
        // Nothing found with what was chosen: the list is shown as chosen, in one column, and
        // the page says why it cannot be imported so.
        if (chosen_.encoding) layout_.encoding = *chosen_.encoding;
        if (chosen_.separator) layout_.separator = *chosen_.separator;
        if (chosen_.quoted) layout_.quoted = *chosen_.quoted;
        if (chosen_.header) layout_.header = *chosen_.header;
        layout_.columns = 1;
    }
    ShowLayout();
    ShowPreview();
}

void TFImport::ShowPreview() {
    const Preview preview = ReadFirstListRecords(path_, layout_, sheet_, kPreviewRecords + (layout_.header ? 1 : 0));
    const std::vector<std::vector<std::string>>& records = preview.records;
    const std::size_t first = layout_.header && !records.empty() ? 1 : 0;
    std::size_t columns = std::max<std::size_t>(layout_.columns, 1);
    for (const std::vector<std::string>& record : records) columns = std::max(columns, record.size());
    QStringList titles;
    for (std::size_t column = 0; column < columns; ++column)
        titles << ColumnTitle(column, first == 1 ? &records.front() : nullptr);

    QTableWidget* table = ui_->PreviewTable;
    table->clear();
    table->setColumnCount(static_cast<int>(columns));
    table->setRowCount(static_cast<int>(records.size() - first));
    table->setHorizontalHeaderLabels(titles);
    for (std::size_t row = first; row < records.size(); ++row)
        for (std::size_t column = 0; column < records[row].size(); ++column)
            table->setItem(static_cast<int>(row - first), static_cast<int>(column),
                           new QTableWidgetItem(QString::fromStdString(records[row][column])));
    // Each column as wide as its texts, within reason: a long label does not push the others out.
    table->resizeColumnsToContents();
    for (int column = 0; column < table->columnCount(); ++column)
        table->setColumnWidth(column, std::min(table->columnWidth(column), kWidestPreviewColumn));

    // The columns chosen so far stay chosen while they are still there; the first time, and once
    // the header box has changed, they are the ones the list's first records point to (see
    // GuessColumns).
    int code = ui_->CodeColumnCombo->currentIndex();
    std::vector<bool> labels(static_cast<std::size_t>(ui_->LabelColumnList->count()));
    for (std::size_t row = 0; row < labels.size(); ++row)
        labels[row] = ui_->LabelColumnList->item(static_cast<int>(row))->checkState() == Qt::Checked;
    if (std::find(labels.begin(), labels.end(), true) == labels.end()) {
        const ColumnGuess guess = GuessColumns(records, layout_.header);
        code = static_cast<int>(guess.code);
        labels.assign(guess.label + 1, false);
        labels[guess.label] = true;
    }
    ui_->CodeColumnCombo->clear();
    ui_->CodeColumnCombo->addItems(titles);
    ui_->CodeColumnCombo->setCurrentIndex(code >= 0 && code < titles.size() ? code : 0);
    ui_->LabelColumnList->clear();
    for (qsizetype column = 0; column < titles.size(); ++column) {
        auto* item = new QListWidgetItem(titles[column], ui_->LabelColumnList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const auto index = static_cast<std::size_t>(column);
        item->setCheckState(index < labels.size() && labels[index] ? Qt::Checked : Qt::Unchecked);
    }
    ui_->LabelColumnList->setCurrentRow(0);

    const std::string& problem = !layoutProblem_.empty() ? layoutProblem_ : preview.failure.reason;
    ui_->LayoutProblem->setText(QString::fromStdString(problem));
    ui_->LayoutProblem->setVisible(!problem.empty());
}

bool TFImport::AcceptColumns() {
    QString problem = QString::fromStdString(layoutProblem_);
    bool anyLabel = false;
    for (int row = 0; row < ui_->LabelColumnList->count(); ++row)
        anyLabel = anyLabel || ui_->LabelColumnList->item(row)->checkState() == Qt::Checked;
    if (problem.isEmpty() && !anyLabel) problem = QStringLiteral("Cochez au moins une colonne du libellé.");
    ui_->LayoutProblem->setText(problem);
    ui_->LayoutProblem->setVisible(!problem.isEmpty());
    return problem.isEmpty();
}

bool TFImport::AcceptTarget() {
    const QString name = TargetFileName();
    const std::string refusal = TargetNameRefusal(QFile::encodeName(name).toStdString());
    const QString problem =
        refusal.empty()
            ? QString()
            : QStringLiteral("« %1 » ne peut pas être la base écrite : %2.").arg(name, QString::fromStdString(refusal));
    ui_->TargetProblem->setText(problem);
    ui_->TargetProblem->setVisible(!problem.isEmpty());
    if (!problem.isEmpty() && ui_->TargetOther->isChecked()) ui_->OtherNameEdit->setFocus();
    return problem.isEmpty();
}

void TFImport::ShowTargetNote() {
    ui_->TargetProblem->hide();
    const QString name = TargetFileName();
    const std::string bytes = QFile::encodeName(name).toStdString();
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    if (!TargetNameRefusal(bytes).empty()) {
        ui_->TargetNote->setText(QStringLiteral("Dossier des bases : %1").arg(folder));
    } else if (QFileInfo::exists(name)) {
        ui_->TargetNote->setText(
            QStringLiteral("« %1 » sera remplacée. La base actuelle est gardée à côté d'elle sous un nom daté, "
                           "%2 (ou -2, -3… si ce nom est pris) : rien n'est perdu.\nDossier des bases : %3")
                .arg(name, QFile::decodeName(DatedName(bytes, LocalDay(), 1).c_str()), folder));
    } else {
        ui_->TargetNote->setText(
            QStringLiteral("« %1 » n'existe pas encore : elle sera créée.\nDossier des bases : %2").arg(name, folder));
    }
}

ImportRequest TFImport::Request() const {
    ImportRequest request;
    request.sourcePath = path_;
    request.targetName = QFile::encodeName(TargetFileName()).toStdString();
    request.layout = layout_;
    request.sheet = sheet_;
    request.codeColumn = static_cast<std::size_t>(std::max(ui_->CodeColumnCombo->currentIndex(), 0));
    // Joined in the order of the columns, whatever the order they were checked in.
    request.labelColumns.clear();
    for (int row = 0; row < ui_->LabelColumnList->count(); ++row)
        if (ui_->LabelColumnList->item(row)->checkState() == Qt::Checked)
            request.labelColumns.push_back(static_cast<std::size_t>(row));
    request.form = ui_->KeepAccentsCheck->isChecked() ? LabelForm::AsWritten : LabelForm::Capitals;
    request.day = LocalDay();
    return request;
}

void TFImport::StartImport() {
    running_ = Request();
    outcome_ = {};
    progress_ = std::make_shared<Progress>(ui_->ImportProgress, this);
    ui_->ImportProgress->setRange(0, kProgressSteps);
    ui_->ImportProgress->setValue(0);
    ui_->SummaryText->clear();
    ui_->BVoirChangements->hide();
    ui_->ImportStatus->setText(QStringLiteral("Importation de « %1 » dans « %2 » en cours...")
                                   .arg(QFileInfo(QFile::decodeName(path_.c_str())).fileName(), TargetFileName()));
    ui_->PageImport->SetEnded(false);
    worker_ = QThread::create([this] { outcome_ = ImportBase(running_, progress_.get()); });
    connect(worker_, &QThread::finished, this, &TFImport::ImportEnded);
    worker_->start();
}

void TFImport::AskReplaceSmaller(std::int64_t lines, std::int64_t replacedLines) {
    // Kept whatever happens to the window while the question is on screen.
    const std::shared_ptr<Progress> asking = progress_;
    if (asking == nullptr || !asking->Asking()) return;  // stopped before the question came
    const QMessageBox::StandardButton answer =
        MessageBox::Ask(this, QMessageBox::Warning, windowTitle(),
                        QString::fromStdString(SmallerBaseQuestion(running_.targetName, lines, replacedLines)),
                        QStringLiteral("Une liste coupée ou une mauvaise colonne du code donne une base plus courte. "
                                       "Si vous la remplacez, l'ancienne base est gardée à côté sous un nom daté."),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    asking->Answer(answer == QMessageBox::Yes);
}

void TFImport::ImportEnded() {
    if (worker_ == nullptr) return;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    const QString target = QFile::decodeName(running_.targetName.c_str());
    const bool replaced = !outcome_.stopped && !outcome_.failure;
    if (outcome_.refusal == ImportRefusal::SmallerBase) {
        // The user's own answer: nothing failed, the base was kept.
        ui_->ImportStatus->setText(
            QStringLiteral("L'importation a été abandonnée : « %1 » est restée telle quelle.").arg(target));
        ui_->SummaryText->setPlainText(
            QStringLiteral("Raison : %1.").arg(QString::fromStdString(outcome_.failure.reason)));
    } else if (outcome_.failure) {
        const QString file = QFile::decodeName(outcome_.failure.fileName.c_str());
        // The base is in the working folder; the list where its path says.
        const QString folder = outcome_.baseFailed ? QDir::toNativeSeparators(QDir::currentPath())
                                                   : FolderOf(QFile::decodeName(running_.sourcePath.c_str()));
        ui_->ImportStatus->setText(
            QStringLiteral("L'importation a échoué : « %1 » est restée telle quelle.").arg(target));
        ui_->SummaryText->setPlainText(
            QStringLiteral("Fichier : %1\nDossier : %2\nRaison : %3")
                .arg(QFileInfo(file).fileName(), folder, QString::fromStdString(outcome_.failure.reason)));
    } else if (outcome_.stopped) {
        ui_->ImportStatus->setText(
            QStringLiteral("L'importation a été arrêtée : « %1 » est restée telle quelle.").arg(target));
    } else {
        ui_->ImportProgress->setValue(kProgressSteps);
        ui_->ImportStatus->setText(QStringLiteral("« %1 » a été écrite.").arg(target));
        ui_->SummaryText->setPlainText(
            QString::fromStdString(ImportSummary(running_, outcome_) + ReplacedBaseChanges(running_, outcome_))
                .trimmed());
        ui_->BVoirChangements->setVisible(!outcome_.keptCopy.empty());
    }
    ui_->PageImport->SetEnded(true);
    // Nothing is left to cancel: "Terminer" closes.
    setOption(QWizard::NoCancelButton, true);
    if (replaced) emit BaseReplaced(target);
}

void TFImport::reject() {
    if (worker_ != nullptr) {
        // The worker stops at its next step; until it has, the base may still take the new one.
        progress_->Stop();
        ImportEnded();
    }
    QWizard::reject();
}

}  // namespace talvane
