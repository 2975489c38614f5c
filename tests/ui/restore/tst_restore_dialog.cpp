// « Restaurer une base précédente », offscreen: the bases offered, a base's dated copies listed,
// a copy brought back once confirmed (and nothing done when not), the refusals told in a box, the
// list of changes offered, and the main window counting the base restored again.

#include <QComboBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <fcntl.h>
#include <unistd.h>

#include "BaseChangesWindow.h"
#include "RestoreDialog.h"
#include "WindowTestSupport.h"

namespace {

// Runs the restore dialog on real files in the current folder: each test makes a WorkFolder,
// writes bases and dated copies into it, works the controls by name, then compares the bytes on
// disk, the signal and the messages. The answer to the confirmation box is set before the click
// that raises it. The two lists here are the base in place and the copy brought back; going from
// the first to the second adds A01 and S72, removes A02 and changes the label of A00. Counts and
// texts expected further down follow from these lines.
const std::vector<std::string> kThisYear = {"A00;CHOLERA SAI", "A02;SALMONELLOSE", "B15;HEPATITE A"};
const std::vector<std::string> kLastYear = {"A00;CHOLERA", "A01;FIEVRE TYPHOIDE", "B15;HEPATITE A", "S72;FRACTURE"};

// The diagnostics with two copies of one day and one of the year before, and files that are no
// copies of them.
void WriteFolder() {
    WorkFolder::WriteBase("CIM97.CSV", kThisYear);
    WorkFolder::WriteBase("CIM97-2026-12-14.CSV", kLastYear);
    // A second copy of the same day carries a number after the date; the one without a number
    // counts as 1.
    WorkFolder::WriteBase("CIM97-2026-12-14-2.CSV", {"A00;CHOLERA"});
    WorkFolder::WriteBase("CIM97-2025-12-01.CSV", {"A00;CHOLERA", "A01;TYPHOIDE"});
    // The length is given because the text holds null bytes, at which a plain literal would end: 4
    // + 2 + 2 = 8 bytes. This copy is listed like the others and refused only when it is restored.
    WorkFolder::WriteBytes("CIM97-2026-12-10.CSV", std::string("A00;\0\0\r\n", 8));
    // A base whose name merely begins like CIM97; neither it nor its copy may appear among the
    // copies of CIM97.
    WorkFolder::WriteBase("CIM97X.CSV", {"Z00;AUTRE"});
    WorkFolder::WriteBase("CIM97X-2026-12-14.CSV", {"Z00;AUTRE"});
    WorkFolder::WriteBase("OUT.CSV", {"A00;CHOLERA"});
    WorkFolder::WriteBase("CDAM97.CSV", {"AAFA001;ACTE"});
}

// The list's rows, each as its cells joined by " | ".
QStringList Rows(const RestoreDialog& dialog) {
    QStringList rows;
    auto* list = Control<QTreeWidget>(dialog, "TCopies");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column) cells << list->topLevelItem(i)->text(column);
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

QStringList Offered(const RestoreDialog& dialog) {
    QStringList bases;
    auto* choice = Control<QComboBox>(dialog, "CBase");
    // The item's data holds the bare file name, while its text also carries a title, as in « Les
    // Actes (CDAM97.CSV) ».
    for (int i = 0; i < choice->count(); ++i) bases << choice->itemData(i).toString();
    return bases;
}

// Rows count from 0 in the order shown, newest first: for CIM97, row 0 is the second copy of
// 14/12/2026, row 1 the first copy of that day and row 2 the binary one.
void Choose(RestoreDialog& dialog, int row) {
    auto* list = Control<QTreeWidget>(dialog, "TCopies");
    list->setCurrentItem(list->topLevelItem(row));
}

}  // namespace

class TestRestoreDialog : public QObject {
    Q_OBJECT

private slots:
    void basesAndCopiesListed();
    void restoreConfirmed();
    void restoreDeclined();
    void refusals_data();
    void refusals();
    void aBaseWithoutCopies();
    void menuEntryOpensTheDialogOnTheSelectedBase();
    void escapeCloses();
};

// The selected base first, then the others of the folder; never the answers nor a dated copy. Its
// copies the newest first, with the French date, the number, the lines.
void TestRestoreDialog::basesAndCopiesListed() {
    WorkFolder folder;
    WriteFolder();
    RestoreDialog dialog(QStringLiteral("CDAM97.CSV"), Folding::None);
    QCOMPARE(Offered(dialog), QStringList({"CDAM97.CSV", "CIM97.CSV", "CIM97X.CSV"}));
    QCOMPARE(Control<QComboBox>(dialog, "CBase")->currentText(), QStringLiteral("Les Actes (CDAM97.CSV)"));
    // CDAM97 has no dated copy, so the list is empty and there is nothing the button could
    // restore.
    QCOMPARE(Rows(dialog), QStringList());
    QVERIFY(!Control<QPushButton>(dialog, "BRestaurer")->isEnabled());

    Control<QComboBox>(dialog, "CBase")->setCurrentIndex(1);
    QCOMPARE(dialog.ChosenBase(), QStringLiteral("CIM97.CSV"));
    // Within one day the higher number comes first. The binary copy is there with its one line.
    QCOMPARE(Rows(dialog),
             QStringList({"14/12/2026 | 2 | 1 | CIM97-2026-12-14-2.CSV", "14/12/2026 | 1 | 4 | CIM97-2026-12-14.CSV",
                          "10/12/2026 | 1 | 1 | CIM97-2026-12-10.CSV", "01/12/2025 | 1 | 2 | CIM97-2025-12-01.CSV"}));
    QVERIFY(Control<QPushButton>(dialog, "BRestaurer")->isEnabled());
    // The newest copy is current without any choice being made, which is why the button is enabled
    // at once.
    QCOMPARE(Control<QTreeWidget>(dialog, "TCopies")->currentItem()->text(3), QStringLiteral("CIM97-2026-12-14-2.CSV"));
}

// Confirmed, the copy takes the base's place and the base replaced is kept; the dialog says so,
// lists the new copy, offers the changes and tells that the base was replaced.
void TestRestoreDialog::restoreConfirmed() {
    WorkFolder folder;
    WriteFolder();
    RestoreDialog dialog(QStringLiteral("CIM97.CSV"), Folding::None);
    // Fixes the day used to name the base being replaced, so the kept file is CIM97-2026-12-15.CSV
    // whatever day the test runs.
    dialog.SetReplacementDay(QDate(2026, 12, 15));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy replaced(&dialog, &RestoreDialog::BaseReplaced);
    // Row 1 is the four-line copy; left alone, the dialog would restore row 0, which has a single
    // line.
    Choose(dialog, 1);
    MessageBox::Recorder boxes;
    boxes.Answer(QMessageBox::Yes);
    Control<QPushButton>(dialog, "BRestaurer")->click();

    // Only the question comes up in a box; the success is told in the dialog's own label.
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    const MessageBox::Message& asked = boxes.Boxes().front();
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.text, QStringLiteral("Remettre la copie « CIM97-2026-12-14.CSV » (copie du 14/12/2026, 4 lignes) à "
                                        "la place de la base « CIM97.CSV » ?"));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"),
             QByteArray("A00;CHOLERA\r\nA01;FIEVRE TYPHOIDE\r\nB15;HEPATITE A\r\nS72;FRACTURE\r\n"));
    QCOMPARE(WorkFolder::ReadBytes("CIM97-2026-12-15.CSV"),
             QByteArray("A00;CHOLERA SAI\r\nA02;SALMONELLOSE\r\nB15;HEPATITE A\r\n"));
    // The restore copies the file rather than moving it: the dated copy is still there with the
    // same bytes.
    QCOMPARE(WorkFolder::ReadBytes("CIM97-2026-12-14.CSV"), WorkFolder::ReadBytes("CIM97.CSV"));
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(replaced.front().front().toString(), QStringLiteral("CIM97.CSV"));
    QCOMPARE(Control<QLabel>(dialog, "LMessage")->text(),
             QStringLiteral("La base « CIM97.CSV » est restaurée à partir de « CIM97-2026-12-14.CSV » (copie du "
                            "14/12/2026, 4 lignes).\nLa base remplacée est gardée sous « CIM97-2026-12-15.CSV ».\n2 "
                            "codes nouveaux, 1 supprimé, 1 libellé modifié par rapport à la base remplacée."));
    // The list is refreshed after the restore, and the base just replaced heads it with its 3
    // lines.
    QCOMPARE(Rows(dialog).front(), QStringLiteral("15/12/2026 | 1 | 3 | CIM97-2026-12-15.CSV"));

    auto* changes = Control<QPushButton>(dialog, "BVoirChangements");
    QVERIFY(changes->isVisible());
    changes->click();
    // The window of changes is a child of the dialog, so it is found there and goes when the
    // dialog is destroyed.
    const QList<BaseChangesWindow*> windows = dialog.findChildren<BaseChangesWindow*>();
    QCOMPARE(windows.size(), 1);
    QAbstractItemModel* added = Control<QTableView>(*windows.front(), "TNouveaux")->model();
    QCOMPARE(added->rowCount(), 2);
    QCOMPARE(added->index(0, 0).data().toString(), QStringLiteral("A01"));
    QCOMPARE(added->index(1, 0).data().toString(), QStringLiteral("S72"));
    // Another base chosen: what was said of the last restore goes.
    Control<QComboBox>(dialog, "CBase")->setCurrentIndex(1);
    QVERIFY(!changes->isVisible());
}

void TestRestoreDialog::restoreDeclined() {
    WorkFolder folder;
    WriteFolder();
    RestoreDialog dialog(QStringLiteral("CIM97.CSV"), Folding::None);
    QSignalSpy replaced(&dialog, &RestoreDialog::BaseReplaced);
    MessageBox::Recorder boxes;
    boxes.Answer(QMessageBox::No);
    Control<QPushButton>(dialog, "BRestaurer")->click();
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"),
             QByteArray("A00;CHOLERA SAI\r\nA02;SALMONELLOSE\r\nB15;HEPATITE A\r\n"));
    // The four copies written for CIM97 and no fifth: a declined restore must not set the base
    // aside either. The dash in the pattern leaves out the CIM97X files.
    QCOMPARE(QDir::current().entryList({QStringLiteral("CIM97-*")}, QDir::Files | QDir::Hidden).size(), 4);
    QCOMPARE(replaced.count(), 0);
    // The dialog is never shown here, so isVisible would be false in any case; isVisibleTo tells
    // whether the button would appear with the dialog.
    QVERIFY(!Control<QPushButton>(dialog, "BVoirChangements")->isVisibleTo(&dialog));
}

// HERE stands for the folder, known only at run time, and refusals puts the current path in its
// place.
void TestRestoreDialog::refusals_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("details");
    QTest::newRow("binary copy") << 2 << false
                                 << QStringLiteral(
                                        "Fichier : CIM97-2026-12-10.CSV\nDossier : HERE\nRaison : la copie "
                                        "« CIM97-2026-12-10.CSV » n'est pas une base : elle contient des "
                                        "octets nuls (un fichier binaire)");
    // Row 1 is a copy that restores well in restoreConfirmed, so the lock is the only reason left
    // for the refusal.
    QTest::newRow("base held by another writer")
        << 1 << true
        << QStringLiteral(
               "Fichier : CIM97.CSV\nDossier : HERE\nRaison : la base « CIM97.CSV » ne peut pas être "
               "remplacée : elle est en cours d'écriture : amelie y importe une liste (commencé le "
               "14/12/2026 à 10:32:05, processus 4242 sur poste-dim) ; réessayez quand ce sera fini");
}

// Refused, a box says which base and why (the holder of its lock named), and nothing changed.
void TestRestoreDialog::refusals() {
    QFETCH(int, row);
    QFETCH(bool, locked);
    QFETCH(QString, details);
    WorkFolder folder;
    WriteFolder();
    int lock = -1;
    if (locked) {
        const std::string record =
            "utilisateur=amelie\necrit=import\nprocessus=4242\nhote=poste-dim\ndebut=2026-12-14 10:32:05\n";
        // O_EXCL makes the open fail if the lock file already exists, so the test knows that it
        // created the file itself.
        lock = ::open(".CIM97.CSV-verrou", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(lock >= 0);
        // The zeroed start and length cover the whole file, to its end however far it grows, and
        // the zero l_pid is required for an F_OFD_SETLK lock.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        // An open file description lock conflicts with another open of the same file even within
        // one process. A classic F_SETLK lock belongs to the process and would not hold off the
        // dialog, which runs in this same one.
        QCOMPARE(::fcntl(lock, F_OFD_SETLK, &whole), 0);
        QCOMPARE(::write(lock, record.data(), record.size()), static_cast<ssize_t>(record.size()));
    }
    // Taken once the lock file exists, and with hidden files, so the comparison at the end expects
    // that file to remain and would show any temporary file left behind.
    const QStringList before = QDir::current().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    RestoreDialog dialog(QStringLiteral("CIM97.CSV"), Folding::None);
    QSignalSpy replaced(&dialog, &RestoreDialog::BaseReplaced);
    Choose(dialog, row);
    MessageBox::Recorder boxes;
    boxes.Answer(QMessageBox::Yes);
    Control<QPushButton>(dialog, "BRestaurer")->click();
    // Closing the descriptor releases the lock, so it must wait until the click has been handled;
    // the lock file itself stays on disk.
    if (lock >= 0) ::close(lock);

    // The question comes first even when the restore is bound to fail; the refusal is the second
    // box.
    QCOMPARE(boxes.Boxes().size(), std::size_t{2});
    const MessageBox::Message& told = boxes.Boxes().back();
    QCOMPARE(told.icon, QMessageBox::Warning);
    QCOMPARE(told.text, QStringLiteral("La base « CIM97.CSV » n'a pas été restaurée."));
    QCOMPARE(told.details, QString(details).replace(QStringLiteral("HERE"), QDir::currentPath()));
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"),
             QByteArray("A00;CHOLERA SAI\r\nA02;SALMONELLOSE\r\nB15;HEPATITE A\r\n"));
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
    QCOMPARE(replaced.count(), 0);
    QVERIFY(Control<QLabel>(dialog, "LMessage")->text().isEmpty());
}

// With no base named, the dialog settles on the one in the folder. The label explains the empty
// list, so a disabled button is not left unexplained.
void TestRestoreDialog::aBaseWithoutCopies() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kThisYear);
    RestoreDialog dialog(QString(), Folding::None);
    QCOMPARE(dialog.ChosenBase(), QStringLiteral("CIM97.CSV"));
    QCOMPARE(Rows(dialog), QStringList());
    QVERIFY(!Control<QPushButton>(dialog, "BRestaurer")->isEnabled());
    QCOMPARE(Control<QLabel>(dialog, "LMessage")->text(),
             QStringLiteral("La base « CIM97.CSV » n'a aucune copie datée : ni import ni enregistrement ne l'a encore "
                            "remplacée."));
}

// The menu entry sits with the other base commands; it opens the dialog over the main window on
// the selected base, and the main window counts the base restored again.
void TestRestoreDialog::menuEntryOpensTheDialogOnTheSelectedBase() {
    WorkFolder folder;
    // The files come before the main window, which counts the 3 lines of CIM97 from the folder as
    // it finds it.
    WriteFolder();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QList<QAction*> entries = Control<QMenu>(form, "Fichier1")->actions();
    const qsizetype at = entries.indexOf(Control<QAction>(form, "Restaurerunebase1"));
    QCOMPARE(entries.at(at - 1), Control<QAction>(form, "Modifierunebase1"));
    QCOMPARE(Control<QAction>(form, "Restaurerunebase1")->text(), QStringLiteral("Re&staurer une base précédente..."));
    QCOMPARE(form.State().BaseLineCount, 3);

    QString opened;
    bool modal = false;
    MessageBox::Recorder boxes;
    boxes.Answer(QMessageBox::Yes);
    // Queued before the trigger, because triggering the entry runs the modal dialog and returns
    // only once it is closed; the timer fires inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<RestoreDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        opened = dialog->ChosenBase();
        modal = dialog->isModal() && dialog->parentWidget() == &form;
        Choose(*dialog, 1);
        Control<QPushButton>(*dialog, "BRestaurer")->click();
        // Ends the modal loop, without which the trigger below would not return. The restore is
        // already done by then, so rejecting the dialog does not undo it.
        dialog->reject();
    });
    Control<QAction>(form, "Restaurerunebase1")->trigger();
    QCOMPARE(opened, QStringLiteral("CIM97.CSV"));
    QVERIFY(modal);
    // The count goes from 3 to 4, the number of lines in the copy at row 1, without the base being
    // chosen again in the main window.
    QCOMPARE(form.State().BaseLineCount, 4);
}

void TestRestoreDialog::escapeCloses() {
    WorkFolder folder;
    WriteFolder();
    RestoreDialog dialog(QStringLiteral("CIM97.CSV"), Folding::None);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The key goes to the list rather than to the dialog, so this also checks that the list lets
    // Escape through to its parent.
    QTest::keyClick(Control<QTreeWidget>(dialog, "TCopies"), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestRestoreDialog)
#include "tst_restore_dialog.moc"
