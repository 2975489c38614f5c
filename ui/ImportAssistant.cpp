/*
 * Drives the import wizard's pages: each forward step passes through validateCurrentPage, which
 * lets the page go or keeps it with the reason in a red label. The first page's check reads the
 * start of the chosen file into head_, and the third page's check judges the base name that
 * TargetFileName takes from the radio buttons and the edit. Signal handlers and initializePage
 * keep the third page's note in step with that choice. The last page's completeness is a flag set
 * through SetEnded. The page checks write nothing to disk.
 */
#include "ImportAssistant.h"

#include "ui_ImportAssistant.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "BoxSupport.h"
#include "FileIo.h"
#include "FileNames.h"
#include "WindowFileDialog.h"

namespace talvane {

namespace {

// What the layout page detects from and shows: 1 MiB holds the first rows of any list.
constexpr std::size_t kHeadBytes = std::size_t{1} << 20;

// A folder deleted under the running program has no path left to tell.
QString FolderOf(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    return folder.isEmpty() ? QStringLiteral("(dossier introuvable)") : QDir::toNativeSeparators(folder);
}

// The first bytes of a file, enough for the detection and the preview; 0, or the system's error
// (a folder, a device or a pipe is refused: only a plain file is a list to import).
int ReadHead(const QString& path, std::string& head) {
    // Without O_NONBLOCK, opening a pipe that has no writer would hang the window; with it the
    // open returns and the mode test below refuses the pipe. O_NOCTTY keeps a terminal's path from
    // becoming the controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat status {};
    // The kind is asked of the open descriptor, so the file tested is the file read. A folder
    // opens read-only without error, hence its own EISDIR here.
    int error = ::fstat(fd, &status) != 0 ? errno
                : S_ISDIR(status.st_mode) ? EISDIR
                : S_ISREG(status.st_mode) ? 0
                                          : EINVAL;
    head.clear();
    while (error == 0 && head.size() < kHeadBytes) {
        const std::size_t old = head.size();
        // Grows by at most 64 KiB, then shrinks to what arrived. With full reads, a 100000-byte
        // file takes 65536, then 34464, then 0, which ends the loop; a longer list is cut at 1
        // MiB, perhaps inside a line.
        head.resize(std::min(kHeadBytes, old + 65536));
        const ssize_t got = ReadSome(fd, head.data() + old, head.size() - old);
        // A failed read returns a negative count, which would become a huge size if added
        // unclamped.
        head.resize(old + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        // Saved before close, which may change errno.
        if (got < 0) error = errno;
        if (got <= 0) break;
    }
    ::close(fd);
    return error;
}

}  // namespace

void ImportRunPage::SetEnded(bool ended) {
    // The signal goes out only on a real change; QWizard answers it by asking isComplete again and
    // updating its buttons.
    if (ended_ == ended) return;
    ended_ = ended;
    emit completeChanged();
}

TFImport::TFImport(QWidget* parent) : QWizard(parent), ui_(std::make_unique<Ui::TFImport>()) {
    EnsureResources();
    ui_->setupUi(this);
    // The third page starts the import: no way back once the base may have been replaced.
    ui_->PageCible->setCommitPage(true);
    setButtonText(QWizard::CommitButton, QStringLiteral("&Importer"));
    for (QLabel* problem : {ui_->FileProblem, ui_->TargetProblem}) {
        problem->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
        problem->hide();
    }
    ui_->AccentsNote->hide();
    WireHandlers();
}

// Defined here, where Ui::TFImport is a complete type, as unique_ptr needs to delete it.
TFImport::~TFImport() = default;

void TFImport::WireHandlers() {
    connect(ui_->BParcourir, &QPushButton::clicked, this, &TFImport::BParcourirClick);
    // textEdited fires for the user's typing but not for setText, so BParcourirClick hides the
    // reason itself.
    connect(ui_->FileEdit, &QLineEdit::textEdited, ui_->FileProblem, &QLabel::hide);
    connect(ui_->KeepAccentsCheck, &QCheckBox::toggled, ui_->AccentsNote, &QLabel::setVisible);
    // Typing a name chooses "another file".
    connect(ui_->OtherNameEdit, &QLineEdit::textEdited, this, [this] {
        ui_->TargetOther->setChecked(true);
        // Once the button is checked, setChecked emits nothing more, so this call keeps the note
        // following each letter.
        ShowTargetNote();
    });
    for (QRadioButton* target : {ui_->TargetDiagnostics, ui_->TargetProcedures, ui_->TargetOther})
        connect(target, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, one off and one on; only the one switched
            // on refreshes the note.
            if (on) ShowTargetNote();
        });
}

void TFImport::BParcourirClick() {
    QString start = ui_->FileEdit->text().trimmed();
    // A typed path whose folder exists is kept as the starting point; otherwise the download
    // folder serves, then the home folder.
    if (start.isEmpty() || !QFileInfo(start).absoluteDir().exists()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (start.isEmpty() || !QFileInfo(start).isDir()) start = QDir::homePath();
    }
    WindowFileDialog dialog(this, QStringLiteral("Choisir la liste à importer"), start,
                            QStringLiteral("Listes de codes (*.csv *.CSV *.txt *.TXT);;Tous les fichiers (*)"));
    dialog.setObjectName(QStringLiteral("ImportFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ui_->FileEdit->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    ui_->FileProblem->hide();
    ui_->FileEdit->setFocus();
}

QString TFImport::TargetFileName() const {
    if (ui_->TargetDiagnostics->isChecked()) return QString::fromLatin1(kDiagnosticsFile);
    if (ui_->TargetProcedures->isChecked()) return QString::fromLatin1(kProceduresFile);
    // May still be empty or unfit as a name: AcceptTarget is what judges it.
    return ui_->OtherNameEdit->text().trimmed();
}

bool TFImport::validateCurrentPage() {
    switch (currentId()) {
        case FilePage:
            return AcceptFile();
        case TargetPage:
            return AcceptTarget();
        default:
            return QWizard::validateCurrentPage();
    }
}

void TFImport::initializePage(int id) {
    // Refreshed on arrival because the file may have appeared or gone since the note was last
    // written.
    if (id == TargetPage) ShowTargetNote();
    QWizard::initializePage(id);
}

bool TFImport::AcceptFile() {
    const QString path = ui_->FileEdit->text().trimmed();
    QString problem;
    if (path.isEmpty()) {
        problem =
            QStringLiteral("Choisissez le fichier à importer : tapez son chemin ou cliquez sur « Parcourir... ».");
    } else if (const int error = ReadHead(path, head_); error != 0) {
        problem = QStringLiteral("Le fichier « %1 » ne peut pas être lu.\nDossier : %2\nRaison : %3")
                      .arg(QFileInfo(path).fileName(), FolderOf(path), QString::fromStdString(FrenchReason(error)));
    }
    // The one string is also the verdict: empty hides the label and lets the page go.
    ui_->FileProblem->setText(problem);
    ui_->FileProblem->setVisible(!problem.isEmpty());
    if (!problem.isEmpty()) ui_->FileEdit->setFocus();
    return problem.isEmpty();
}

bool TFImport::AcceptTarget() {
    const QString name = TargetFileName();
    QString problem;
    // "." and ".." hold no slash, so they need their own tests. The answers file is compared
    // without regard to case, so "out.csv" is refused like "OUT.CSV".
    if (name.isEmpty())
        problem = QStringLiteral("Donnez le nom du fichier à écrire dans le dossier des bases.");
    else if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String(".."))
        problem = QStringLiteral("« %1 » n'est pas un nom de fichier du dossier des bases : donnez un nom sans « / ».")
                      .arg(name);
    else if (name.compare(QLatin1String(kPreviousAnswersFile), Qt::CaseInsensitive) == 0)
        problem = QStringLiteral("« %1 » garde les réponses de la dernière recherche : choisissez un autre nom.")
                      .arg(QLatin1String(kPreviousAnswersFile));
    ui_->TargetProblem->setText(problem);
    ui_->TargetProblem->setVisible(!problem.isEmpty());
    if (!problem.isEmpty() && ui_->TargetOther->isChecked()) ui_->OtherNameEdit->setFocus();
    return problem.isEmpty();
}

void TFImport::ShowTargetNote() {
    // A refusal concerned the former name, so it goes as soon as the choice changes.
    ui_->TargetProblem->hide();
    const QString name = TargetFileName();
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    // A name with a slash would make the existence test below look outside the folder the note
    // names.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        ui_->TargetNote->setText(QStringLiteral("Dossier des bases : %1").arg(folder));
    } else if (QFileInfo::exists(name)) {
        ui_->TargetNote->setText(QStringLiteral("« %1 » sera remplacée. La base actuelle est gardée à côté d'elle sous "
                                                "un nom daté du jour : rien n'est perdu.\nDossier des bases : %2")
                                     .arg(name, folder));
    } else {
        ui_->TargetNote->setText(
            QStringLiteral("« %1 » n'existe pas encore : elle sera créée.\nDossier des bases : %2").arg(name, folder));
    }
}

void TFImport::reject() { QWizard::reject(); }

}  // namespace talvane
