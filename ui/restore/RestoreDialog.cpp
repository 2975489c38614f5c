/*
 * Builds the dialog's widgets in code, fills them from the working folder and runs a restore. The
 * base chosen decides what is shown: ShowCopies reads its dated copies into copies_ and writes a
 * row for each in the same order, so a row's index is also the index of its copy. BRestaurerClick
 * takes the copy at that index, asks, hands the work to RestoreBase, then calls ShowCopies again
 * because the folder may have changed. keptCopy_ and restoredBase_ carry the last restore over to
 * BVoirChangementsClick until another base is chosen.
 */
#include "RestoreDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>
#include <string>

#include "ApplicationTitle.h"
#include "BaseChangesWindow.h"
#include "BaseReplace.h"
#include "BaseRestore.h"
#include "FileDetails.h"
#include "FileNames.h"
#include "FrenchCount.h"
#include "MessageBox.h"
#include "ScreenFit.h"
#include "WindowKeys.h"

namespace talvane {

namespace {

QString Caption() { return QString::fromUtf8(kApplicationTitle); }

// These two convert between Qt's strings and the byte paths of the base functions, in the encoding
// Qt uses for file names on this system.
std::string FileBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromFile(const std::string& path) { return QFile::decodeName(path.c_str()); }

// Made without a parent: the layout it is added to hands it to the dialog, which then owns it.
QPushButton* Button(const QString& text, const QString& toolTip, const QString& objectName) {
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    return button;
}

// For display only: the combo box keeps the bare file name as the item's data and ChosenBase reads
// that, so this wording never ends up in a path.
QString ShownName(const QString& base) {
    if (base == QLatin1String(kDiagnosticsFile)) return QStringLiteral("Les Diagnostics (%1)").arg(base);
    if (base == QLatin1String(kProceduresFile)) return QStringLiteral("Les Actes (%1)").arg(base);
    return base;
}

// The columns of the list of copies.
constexpr int kDayColumn = 0;
// The numbers follow the order of the header labels set in the constructor and leave no gap, since
// ShowCopies sizes the columns by counting from kDayColumn to kFileColumn.
constexpr int kNumberColumn = 1;
constexpr int kLinesColumn = 2;
constexpr int kFileColumn = 3;

}  // namespace

QStringList RestorableBases() {
    QStringList bases{QString::fromLatin1(kDiagnosticsFile), QString::fromLatin1(kProceduresFile)};
    // Name filters take no account of case: "*.csv" is "*.CSV" too.
    const QStringList files = QDir::current().entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    const QSet<QString> present(files.begin(), files.end());
    for (const QString& file : files) {
        // The two fixed bases already head the list, so finding them on disk must not add them
        // again.
        if (bases.contains(file) || file == QLatin1String(kPreviousAnswersFile)) continue;
        const std::optional<DatedCopyName> dated = ReadDatedName(FileBytes(file));
        // A dated name is not enough to leave a file out: the base it names must be in the folder
        // too. A copy whose base is gone is listed as a base of its own.
        if (dated && present.contains(FromFile(dated->base))) continue;
        bases << file;
    }
    return bases;
}

RestoreDialog::RestoreDialog(const QString& selected, Folding folding, QWidget* parent)
    : QDialog(parent), folding_(folding) {
    setObjectName(QStringLiteral("RestoreDialog"));
    setWindowTitle(QStringLiteral("Restaurer une base précédente"));

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Chaque import et chaque enregistrement gardent la base qu'ils remplacent sous un nom daté. "
                       "Choisissez la copie à remettre à la place de la base : la base actuelle sera gardée à son "
                       "tour sous un nom daté."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* baseRow = new QHBoxLayout;
    auto* baseLabel = new QLabel(QStringLiteral("&Base :"));
    base_ = new QComboBox;
    base_->setObjectName(QStringLiteral("CBase"));
    base_->setToolTip(QStringLiteral("La base du dossier de travail dont les copies datées sont listées"));
    baseLabel->setBuddy(base_);
    baseRow->addWidget(baseLabel);
    baseRow->addWidget(base_, 1);
    layout->addLayout(baseRow);

    auto* listLabel = new QLabel(QStringLiteral("&Copies datées, la plus récente d'abord :"));
    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("TCopies"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("N°"), QStringLiteral("Lignes"), QStringLiteral("Fichier")});
    list_->setToolTip(
        QStringLiteral("Les copies datées de la base : le jour où elle a été remplacée, le numéro de "
                       "la copie ce jour-là, ses lignes"));
    listLabel->setBuddy(list_);
    layout->addWidget(listLabel);
    layout->addWidget(list_, 1);

    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("LMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);

    auto* buttons = new QHBoxLayout;
    restore_ = Button(QStringLiteral("&Restaurer"),
                      QStringLiteral("Remettre la copie choisie à la place de la base, après confirmation"),
                      QStringLiteral("BRestaurer"));
    restore_->setDefault(true);
    changes_ = Button(QStringLiteral("&Voir les changements"),
                      QStringLiteral("Montrer les codes nouveaux, les codes supprimés et les libellés modifiés par "
                                     "rapport à la base remplacée"),
                      QStringLiteral("BVoirChangements"));
    // Without auto-default, the button does not become the default one when it gets the focus, so
    // Enter stays with Restaurer.
    changes_->setAutoDefault(false);
    changes_->hide();
    QPushButton* close =
        Button(QStringLiteral("&Fermer"), QStringLiteral("Fermer cette fenêtre (Échap)"), QStringLiteral("BFermer"));
    close->setAutoDefault(false);
    buttons->addWidget(restore_);
    buttons->addWidget(changes_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(base_, &QComboBox::currentIndexChanged, this, &RestoreDialog::CBaseChange);
    connect(restore_, &QPushButton::clicked, this, &RestoreDialog::BRestaurerClick);
    connect(changes_, &QPushButton::clicked, this, &RestoreDialog::BVoirChangementsClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &RestoreDialog::BRestaurerClick);
    // setTabOrder needs both widgets in the same window, so these calls come after the layouts
    // have given the widgets to the dialog.
    setTabOrder(base_, list_);
    setTabOrder(list_, restore_);
    setTabOrder(restore_, changes_);
    setTabOrder(changes_, close);
    InstallWindowKeys(this);

    // The combo box's signal is blocked while it is filled, so CBaseChange does not run here and
    // the first list needs its own call to ShowCopies.
    FillBaseChoice(selected.isEmpty() ? QString::fromLatin1(kDiagnosticsFile) : selected);
    ShowCopies();
    resize(620, 420);
    KeepOnScreen(this);
    list_->setFocus();
}

QString RestoreDialog::ChosenBase() const { return base_->currentData().toString(); }

void RestoreDialog::FillBaseChoice(const QString& selected) {
    // Clearing the box and adding the first item both change the current index; unblocked, each
    // would run CBaseChange while the box is half filled.
    const QSignalBlocker quiet(base_);
    base_->clear();
    // The base selected in the main window comes first, the others in their order.
    QStringList bases = RestorableBases();
    // Taken out, then put in front, so that `selected` is there exactly once, even when
    // RestorableBases did not find it. With A, B, C and C selected, the order becomes C, A, B.
    bases.removeAll(selected);
    bases.prepend(selected);
    for (const QString& base : bases) base_->addItem(ShownName(base), base);
    base_->setCurrentIndex(0);
}

void RestoreDialog::CBaseChange() {
    // Cleared before ShowCopies, which reads keptCopy_ to choose its message. The message is
    // cleared here because ShowCopies writes one only when it has something to report and
    // otherwise leaves the old text.
    keptCopy_.clear();
    changes_->hide();
    message_->clear();
    ShowCopies();
}

void RestoreDialog::ShowCopies() {
    const QString base = ChosenBase();
    const DatedCopies found = FindDatedCopies(FileBytes(base));
    // copies_ and the rows are replaced together and in one order; sorting or filtering only one
    // of them would make BRestaurerClick restore the wrong copy.
    copies_ = found.copies;
    list_->clear();
    for (const DatedCopy& copy : copies_) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(kDayColumn, QString::fromStdString(FrenchDay(copy.day)));
        row->setText(kNumberColumn, QString::number(copy.number));
        // A copy that could not be read keeps its row, with the reason as the tooltip, so that the
        // rows still match copies_.
        row->setText(kLinesColumn, copy.error.empty() ? QString::fromStdString(FrenchNumber(copy.lines))
                                                      : QStringLiteral("illisible"));
        if (!copy.error.empty()) row->setToolTip(kLinesColumn, QString::fromStdString(copy.error));
        row->setText(kFileColumn, FromFile(copy.path));
        row->setTextAlignment(kNumberColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(kLinesColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int column = kDayColumn; column <= kFileColumn; ++column) list_->resizeColumnToContents(column);
    // The first row is made current so that Restaurer has a copy to act on at once; with no copies
    // there is no current row and the button is disabled.
    if (!copies_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
    restore_->setEnabled(!copies_.empty());
    // A folder that cannot be read also gives an empty list, so the error is tested first;
    // otherwise the user would be told that the base has never been replaced.
    if (!found.error.empty()) {
        message_->setText(QStringLiteral("Le dossier « %1 » ne peut pas être lu : %2.")
                              .arg(FromFile(found.folder), QString::fromStdString(found.error)));
    } else if (copies_.empty() && keptCopy_.isEmpty()) {
        message_->setText(QStringLiteral("La base « %1 » n'a aucune copie datée : ni import ni enregistrement ne l'a "
                                         "encore remplacée.")
                              .arg(base));
    }
}

void RestoreDialog::BRestaurerClick() {
    const int row = list_->currentItem() == nullptr ? -1 : list_->indexOfTopLevelItem(list_->currentItem());
    // The row is -1 when nothing is current. The button is disabled on an empty list, but this is
    // a public slot and checks for itself.
    if (row < 0 || row >= static_cast<int>(copies_.size())) return;
    // A copy of the element, not a reference: ShowCopies assigns copies_ anew before this method
    // ends.
    const DatedCopy copy = copies_[static_cast<std::size_t>(row)];
    const QString base = ChosenBase();
    const QString copyName = FromFile(copy.path);
    // The line count is added only for a copy that was read, since an unreadable one has no count
    // worth showing.
    const QString facts =
        QString::fromStdString(CopyTitle(copy)) +
        (copy.error.empty() ? QStringLiteral(", ") + QString::fromStdString(FrenchCount(copy.lines, "ligne", "lignes"))
                            : QString());
    const QMessageBox::StandardButton answer = MessageBox::Ask(
        this, QMessageBox::Question, Caption(),
        QStringLiteral("Remettre la copie « %1 » (%2) à la place de la base « %3 » ?").arg(copyName, facts, base),
        QStringLiteral("La base « %1 » actuelle sera gardée sous un nom daté : cette restauration se défait en "
                       "restaurant cette copie.\nDossier : %2")
            .arg(base, WorkingFolder()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The day goes to RestoreBase as ISO text: a replacementDay_ of 14 December 2026 gives
    // "2026-12-14". An unset QDate is invalid, which selects LocalDay.
    const std::string day =
        replacementDay_.isValid() ? replacementDay_.toString(QStringLiteral("yyyy-MM-dd")).toStdString() : LocalDay();
    const BaseRestore restore = RestoreBase(FileBytes(base), copy.path, day);
    // Put back before either outcome is shown, so that the warning box does not open under the
    // wait cursor.
    QApplication::restoreOverrideCursor();
    if (!restore.restored) {
        MessageBox::Show(this, QMessageBox::Warning, Caption(),
                         QStringLiteral("La base « %1 » n'a pas été restaurée.").arg(base),
                         FileDetails(FromFile(restore.failedFile), QString::fromStdString(restore.error)));
        // The list is read again after a failure too, so that it shows the folder as the attempt
        // left it. keptCopy_ still belongs to the last restore that succeeded.
        ShowCopies();
        return;
    }
    keptCopy_ = FromFile(restore.keptCopy);
    restoredBase_ = base;
    // ShowCopies may write its own message, so it runs before the summary is set; in the other
    // order the summary could be lost.
    ShowCopies();
    message_->setText(QString::fromStdString(RestoreSummary(FileBytes(base), restore)).trimmed());
    // Without a kept copy there is no earlier state to compare with, so the button stays hidden.
    changes_->setVisible(!keptCopy_.isEmpty());
    // Emitted last, when the list, the message and the button already describe the new state,
    // since directly connected slots run inside this call.
    emit BaseReplaced(base);
}

void RestoreDialog::BVoirChangementsClick() {
    if (keptCopy_.isEmpty()) return;
    ShowBaseChanges(this, keptCopy_, restoredBase_, folding_);
}

}  // namespace talvane
