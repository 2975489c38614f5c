// The window of the changes from a base to the next, offscreen: its three groups and their
// counts, the filter comparing as the searches do, the rows copied, the printed list, a base that
// cannot be compared, and its keys.

#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTableView>

#include <map>

#include "BaseChangesWindow.h"
#include "ChangeListModel.h"
#include "ClockFormats.h"
#include "WindowTestSupport.h"

namespace {

// Both names are relative and are used as they stand to write the files and to open the window.
// The expected titles, reports and error details quote them too, so a change here has to be
// carried into those texts.
const char* const kOld = "CIM97-2026-12-14.CSV";
const char* const kNew = "CIM97.CSV";

// Set against kNewBase: A02 is gone, A03 and U07.1 are new, A01 is the same, and A00, B15 and S72
// have another label. That gives the counts 1, 2 and 3 used all through the tests. The first line
// has no semicolon, so it is counted apart and not compared.
const std::vector<std::string> kOldBase = {"* DIAGNOSTICS 2025", "A00;CHOLERA",          "A01;FIEVRE TYPHOIDE",
                                           "A02;SALMONELLOSE",   "B15;HEPATITE AIGUE A", "S72;FRACTURE DU FEMUR"};
// \xC9 is the single byte for É, which the window must show as « FÉMUR ». The M after it ends the
// escape; a letter from A to F there would be read as one more hex digit.
const std::vector<std::string> kNewBase = {
    "A00;CHOLERA, SANS PRECISION", "A01;FIEVRE TYPHOIDE", "A03;SHIGELLOSE", "B15;HEPATITE A",
    "S72;FRACTURE DU F\xC9MUR",    "U07.1;COVID-19"};

QTableView* Group(BaseChangesWindow& window, const char* name) { return Control<QTableView>(window, name); }

// The rows on show in a group, each as its cells joined by " | ".
QStringList Rows(BaseChangesWindow& window, const char* name) {
    QStringList rows;
    // The model is taken from the view, so rows that the filter hides are missing here as they are
    // on screen.
    QAbstractItemModel* model = Group(window, name)->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        // The new and removed groups give two cells a row, code and label; the relabelled group
        // gives three, code, old label and new label.
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows;
}

// The text comes back with its access key marker, which is why the expected titles begin with "&".
QString Text(BaseChangesWindow& window, const char* label) { return Control<QLabel>(window, label)->text(); }

}  // namespace

// Each test makes its own WorkFolder and writes the bases before it opens the window, because the
// comparison is already done when the constructor returns. Qt Test runs each private slot by
// itself, so no state passes from one test to the next.
class TestBaseChanges : public QObject {
    Q_OBJECT

private slots:
    void groupsAndCounts();
    void sameBases();
    // Qt Test pairs this slot with filter() by the _data ending: it runs first, then filter() runs
    // once for each row it adds. Renaming one without the other breaks the pair.
    void filter_data();
    void filter();
    void copiedRows();
    void printedList();
    void notComparable_data();
    void notComparable();
    void keys();
};

void TestBaseChanges::groupsAndCounts() {
    WorkFolder folder;
    WorkFolder::WriteBase(kOld, kOldBase);
    WorkFolder::WriteBase(kNew, kNewBase);
    BaseChangesWindow window(QString::fromLatin1(kOld), QString::fromLatin1(kNew), Folding::None);
    QVERIFY(!window.Outcome().Failed());
    QCOMPARE(window.windowTitle(), QStringLiteral("Changements de « CIM97.CSV »"));
    QCOMPARE(Rows(window, "TNouveaux"), QStringList({"A03 | SHIGELLOSE", "U07.1 | COVID-19"}));
    QCOMPARE(Rows(window, "TSupprimes"), QStringList({"A02 | SALMONELLOSE"}));
    // A01 has the same label in both bases, so it must appear in no group.
    QCOMPARE(Rows(window, "TModifies"),
             QStringList({"A00 | CHOLERA | CHOLERA, SANS PRECISION", "B15 | HEPATITE AIGUE A | HEPATITE A",
                          "S72 | FRACTURE DU FEMUR | FRACTURE DU FÉMUR"}));
    QCOMPARE(Text(window, "LNouveaux"), QStringLiteral("&Nouveaux : 2"));
    QCOMPARE(Text(window, "LSupprimes"), QStringLiteral("&Supprimés : 1"));
    QCOMPARE(Text(window, "LModifies"), QStringLiteral("&Libellés modifiés : 3"));
    QCOMPARE(Text(window, "LResume"),
             QStringLiteral("2 codes nouveaux, 1 supprimé, 3 libellés modifiés. 1 ligne sans « ; » (en-têtes, "
                            "lignes vides) n'est pas comparée."));
}

void TestBaseChanges::sameBases() {
    WorkFolder folder;
    WorkFolder::WriteBase(kOld, {"A00;CHOLERA", "A01;FIEVRE TYPHOIDE"});
    // The same two records in reverse order, parted by a lone carriage return and with no line end
    // after the last. Neither the order of the lines nor their endings may count as a change.
    WorkFolder::WriteBytes(kNew, "A01;FIEVRE TYPHOIDE\rA00;CHOLERA");
    BaseChangesWindow window(QString::fromLatin1(kOld), QString::fromLatin1(kNew), Folding::None);
    QCOMPARE(Text(window, "LResume"),
             QStringLiteral("Aucun changement : les deux bases ont les mêmes codes et les mêmes libellés."));
    for (const char* group : {"TNouveaux", "TSupprimes", "TModifies"}) QCOMPARE(Rows(window, group), QStringList());
}

void TestBaseChanges::filter_data() {
    QTest::addColumn<QString>("typed");
    // The folding travels as an int and is cast back to Folding in filter().
    QTest::addColumn<int>("folding");
    QTest::addColumn<QStringList>("added");  // the codes on show in each group
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("relabelled");
    QTest::addColumn<QString>("relabelledTitle");
    const int none = static_cast<int>(Folding::None);
    const int accents = static_cast<int>(Folding::Accents);
    // Raised to capitals as the search's terms are.
    QTest::newRow("a label") << "hepatite" << none << QStringList() << QStringList() << QStringList({"B15"})
                             << "&Libellés modifiés : 1 sur 3";
    // A01 holds "A0" as well, but it did not change, so no group shows it.
    QTest::newRow("a code") << "A0" << none << QStringList({"A03"}) << QStringList({"A02"}) << QStringList({"A00"})
                            << "&Libellés modifiés : 1 sur 3";
    // A relabelled row stays when either of its labels matches: here only the new one does, in the
    // next row only the old one.
    QTest::newRow("the new label only") << "SANS PRECISION" << none << QStringList() << QStringList()
                                        << QStringList({"A00"}) << "&Libellés modifiés : 1 sur 3";
    QTest::newRow("the old label only") << "AIGUE" << none << QStringList() << QStringList() << QStringList({"B15"})
                                        << "&Libellés modifiés : 1 sur 3";
    // The term spans the semicolon, so it can only match a whole line of the base, not a code or a
    // label taken alone.
    QTest::newRow("code and label on one line") << "S72;FRACTURE" << none << QStringList() << QStringList()
                                                << QStringList({"S72"}) << "&Libellés modifiés : 1 sur 3";
    // With no folding, É matches only É: the new label « FRACTURE DU FÉMUR » keeps the row, the
    // old one has a plain E.
    QTest::newRow("accents kept") << "FÉMUR" << none << QStringList() << QStringList() << QStringList({"S72"})
                                  << "&Libellés modifiés : 1 sur 3";
    QTest::newRow("accents ignored") << "femur" << accents << QStringList() << QStringList() << QStringList({"S72"})
                                     << "&Libellés modifiés : 1 sur 3";
    QTest::newRow("nothing") << "PALUDISME" << none << QStringList() << QStringList() << QStringList()
                             << "&Libellés modifiés : 0 sur 3";
    // With no filter the title goes back to the plain total, "3" and not "3 sur 3".
    QTest::newRow("emptied again") << "" << none << QStringList({"A03", "U07.1"}) << QStringList({"A02"})
                                   << QStringList({"A00", "B15", "S72"}) << "&Libellés modifiés : 3";
}

void TestBaseChanges::filter() {
    QFETCH(QString, typed);
    QFETCH(int, folding);
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    QFETCH(QStringList, relabelled);
    QFETCH(QString, relabelledTitle);
    WorkFolder folder;
    WorkFolder::WriteBase(kOld, kOldBase);
    WorkFolder::WriteBase(kNew, kNewBase);
    BaseChangesWindow window(QString::fromLatin1(kOld), QString::fromLatin1(kNew), static_cast<Folding>(folding));
    auto* field = Control<QLineEdit>(window, "EFiltre");
    TypeText(field, QStringLiteral("XYZ"));  // a filter before, which the typed one replaces
    // The old filter is removed by keys, as a user would do it. In the "emptied again" row nothing
    // is typed afterwards, so this Backspace alone has to bring all the rows back.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    TypeText(field, typed);
    const auto codes = [&](const char* group) {
        QStringList shown;
        // Keeps what stands before the first separator: "A00 | CHOLERA | CHOLERA, SANS PRECISION"
        // gives "A00".
        for (const QString& row : Rows(window, group)) shown << row.section(QStringLiteral(" | "), 0, 0);
        return shown;
    };
    QCOMPARE(codes("TNouveaux"), added);
    QCOMPARE(codes("TSupprimes"), removed);
    QCOMPARE(codes("TModifies"), relabelled);
    QCOMPARE(Text(window, "LModifies"), relabelledTitle);
}

void TestBaseChanges::copiedRows() {
    WorkFolder folder;
    WorkFolder::WriteBase(kOld, kOldBase);
    WorkFolder::WriteBase(kNew, kNewBase);
    BaseChangesWindow window(QString::fromLatin1(kOld), QString::fromLatin1(kNew), Folding::None);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView* relabelled = Group(window, "TModifies");
    relabelled->setFocus();
    // Row 2 is selected before row 0, yet the copy must come out in the order of the table: A00,
    // then S72, without B15 between them. Select adds to the selection already there, and Rows
    // widens it to all the columns.
    relabelled->selectionModel()->select(relabelled->model()->index(2, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    relabelled->selectionModel()->select(relabelled->model()->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Emptied first, so that text left from an earlier copy cannot satisfy the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(relabelled, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("A00\tCHOLERA\tCHOLERA, SANS PRECISION\nS72\tFRACTURE DU FEMUR\tFRACTURE DU FÉMUR\n"));

    // The button copies the group last in focus, its current row when none is selected.
    QTableView* added = Group(window, "TNouveaux");
    added->setFocus();
    added->setCurrentIndex(added->model()->index(1, 0));
    // Must come after setCurrentIndex, which also selects the row. Clearing the selection leaves
    // the current index in place, so only the current row U07.1 is left to copy.
    added->clearSelection();
    // The focus leaves the groups before the click, so the button has to remember which group had
    // it last.
    Control<QLineEdit>(window, "EFiltre")->setFocus();
    QApplication::clipboard()->clear();
    Control<QPushButton>(window, "BCopier")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("U07.1\tCOVID-19\n"));
}

void TestBaseChanges::printedList() {
    WorkFolder folder;
    WorkFolder::WriteBase(kOld, kOldBase);
    WorkFolder::WriteBase(kNew, kNewBase);
    BaseChangesWindow window(QString::fromLatin1(kOld), QString::fromLatin1(kNew), Folding::None);
    TypeText(Control<QLineEdit>(window, "EFiltre"), QStringLiteral("A0"));
    // The report follows the filter. "sur" appears only where rows are hidden: one of two new
    // codes is shown, but the single removed code passes, so its heading says 1. Headings lose the
    // "&" of the labels and end with "\n\r\n", rows with "\r\n", and \xE9 is é as one byte.
    QCOMPARE(window.Report(), std::string("- Talvane : changements d'une base -\n\r\n"
                                          "Ancienne base : CIM97-2026-12-14.CSV\r\n"
                                          "Nouvelle base : CIM97.CSV\r\n"
                                          "Filtre : A0\r\n"
                                          "\r\nNouveaux : 1 sur 2\n\r\n"
                                          "A03 - SHIGELLOSE\r\n"
                                          "\r\nSupprim\xE9s : 1\n\r\n"
                                          "A02 - SALMONELLOSE\r\n"
                                          "\r\nLibell\xE9s modifi\xE9s : 1 sur 3\n\r\n"
                                          "A00 - CHOLERA\r\n"
                                          "    devient : CHOLERA, SANS PRECISION\r\n"));
    // The PDF document of the same rows: each group's heading, then its rows, a code and its label
    // a line, a new label under the old one in the label column; the footer names the new base.
    const QString pdf = QDir::current().filePath(QStringLiteral("changements.pdf"));
    // ExportPdf returns an empty string on success and a message on failure.
    QCOMPARE(window.ExportPdf(pdf), QString());
    QProcess text;
    // Needs the pdftotext program on the path; the last "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"});
    QVERIFY(text.waitForFinished(30000) && text.exitCode() == 0);
    QStringList lines;
    // Blank lines are dropped and runs of spaces become one, so the check holds the words and
    // their order, not the exact column widths.
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split('\n'))
        if (!line.trimmed().isEmpty()) lines << line.simplified();
    const QString today = ClockDate(QLocale::system(), QDate::currentDate());
    QCOMPARE(lines, (QStringList{QString::fromUtf8("Talvane — changements de CIM97.CSV"),
                                 "Ancienne base : CIM97-2026-12-14.CSV", "Nouvelle base : CIM97.CSV", "Filtre : A0",
                                 "Nouveaux : 1 sur 2", "A03 SHIGELLOSE", QString::fromUtf8("Supprimés : 1"),
                                 "A02 SALMONELLOSE", QString::fromUtf8("Libellés modifiés : 1 sur 3"), "A00 CHOLERA",
                                 "devient : CHOLERA, SANS PRECISION",
                                 QString::fromUtf8("%1 — changements de CIM97.CSV page 1 / 1").arg(today)}));
    // A folder that cannot be written: the message says so, and no file is left.
    const QString refused = QDir::current().filePath(QStringLiteral("absent/changements.pdf"));
    // The folder "absent" is never made, so the file cannot be created.
    QVERIFY(!window.ExportPdf(refused).isEmpty());
    QVERIFY(!QFile::exists(refused));
}

void TestBaseChanges::notComparable_data() {
    QTest::addColumn<QByteArray>("oldBytes");  // "<folder>" makes a folder, "<missing>" no file
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray("<missing>") << QString::fromLatin1(kOld)
                             << QStringLiteral("fichier ou dossier introuvable");
    QTest::newRow("a folder") << QByteArray("<folder>") << QString::fromLatin1(kOld)
                              << QStringLiteral("c'est un dossier, pas un fichier");
    // The length is given because the bytes hold nulls: without it the array would stop after
    // "A00;", at four bytes instead of eight.
    QTest::newRow("binary") << QByteArray("A00;\0\0\r\n", 8) << QString::fromLatin1(kOld)
                            << QStringLiteral("octets nuls");
}

void TestBaseChanges::notComparable() {
    QFETCH(QByteArray, oldBytes);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    WorkFolder folder;
    // For "<missing>" neither branch does anything, so the old base is simply not there.
    if (oldBytes == "<folder>")
        QVERIFY(QDir().mkdir(QString::fromLatin1(kOld)));
    else if (oldBytes != "<missing>")
        WorkFolder::WriteBytes(kOld, oldBytes.toStdString());
    // The new base is a good one, so the refusal can only come from the old one.
    WorkFolder::WriteBase(kNew, kNewBase);
    MessageBox::Recorder boxes;
    QWidget opener;
    QCOMPARE(ShowBaseChanges(&opener, QString::fromLatin1(kOld), QString::fromLatin1(kNew)), nullptr);
    QCOMPARE(opener.findChildren<BaseChangesWindow*>().size(), 0);
    // A failed QCOMPARE leaves the test, so front() below is not reached with an empty list.
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    const MessageBox::Message& box = boxes.Boxes().front();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, QStringLiteral("Les changements de « CIM97.CSV » ne peuvent pas être montrés."));
    QVERIFY2(box.details.contains(file) && box.details.contains(reason), qPrintable(box.details));
}

// Each access key leads to one control, Tab goes through the window in order, Escape closes it.
void TestBaseChanges::keys() {
    WorkFolder folder;
    WorkFolder::WriteBase(kOld, kOldBase);
    WorkFolder::WriteBase(kNew, kNewBase);
    QWidget opener;
    // The window deletes itself once closed; QPointer then turns null, which the last check waits
    // for.
    QPointer<BaseChangesWindow> window = ShowBaseChanges(&opener, QString::fromLatin1(kOld), QString::fromLatin1(kNew));
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(window.data()));

    std::map<QKeySequence, QString> keys;
    const auto note = [&keys](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        QVERIFY2(!key.isEmpty(), qPrintable(text));
        // emplace refuses a key already taken, and the message then shows both texts that claim
        // it. A failure here returns from the lambda only, but the test is still marked as failed.
        QVERIFY2(keys.emplace(key, text).second, qPrintable(text + " / " + keys[key]));
    };
    // The search goes down into nested widgets, so it also meets buttons without text, such as the
    // corner button of a table view.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!button->text().isEmpty()) note(button->text());
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() != nullptr) note(label->text());
    // One key for each of the nine Tab stops below: the filter, three groups and five buttons.
    QCOMPARE(keys.size(), std::size_t{9});
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() != nullptr) QVERIFY(label->buddy()->isVisibleTo(window));

    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EFiltre"));
    QStringList order;
    // Eight steps from the filter reach the other eight controls. One Tab must leave a group,
    // although a table view by default uses Tab to move between its cells.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"TNouveaux", "TSupprimes", "TModifies", "BCopier", "BImprimer", "BApercu", "BExporter",
                                 "BFermer"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The deletion may need a turn of the event loop, so the check is tried again until the
    // pointer is null.
    QTRY_VERIFY(window.isNull());
}

QTEST_MAIN(TestBaseChanges)
#include "tst_base_changes.moc"
