// The road of a search through the window: typed terms, the three sources, "OUT.CSV", the grid,
// the counter, the detail labels, the 500-answer warning, clearing and narrowing.

#include <cerrno>

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include "WindowTestSupport.h"

namespace {

// The order of these lines matters: the answers come out in the order of the file, so S720 stands
// before S42 in the expectations below. The seven lines are also the count the tests expect for
// this base; a line added here changes both the counts and several expected lists.
const std::vector<std::string> kDiagnostics = {
    "A00;CHOLERA",
    "A01;FIEVRES TYPHOIDE ET PARATYPHOIDE",
    "S72;FRACTURE DU FEMUR",
    "S720;FRACTURE DU COL DU FEMUR",
    "S42;FRACTURE DE L'EPAULE ET DU BRAS",
    "S43;LUXATION DE L'EPAULE",
    "T90;SEQUELLE \xC9VENTUELLE;\x80 NOTE",  // Windows-1252 bytes in the label
};
// Only NBCA005 holds the word FRACTURE, so the same query gives one answer here and three over the
// diagnostics.
const std::vector<std::string> kProcedures = {
    "AAFA001;BIOPSIE DU CERVEAU",
    "NEKA010;REMPLACEMENT DE L'ARTICULATION COXOFEMORALE",
    "NBCA005;OSTEOSYNTHESE DE FRACTURE DU COL DU FEMUR",
};

// Gives the real button the toolbar made for the action, so a click goes through the widget as a
// user's would instead of triggering the action directly. The cast gives null if the toolbar shows
// the action with another kind of widget.
QToolButton* ToolButton(TForm1& form, QAction* action) {
    return qobject_cast<QToolButton*>(Control<QToolBar>(form, "ToolBar1")->widgetForAction(action));
}

// Clicks the middle of a cell with the mouse. The scroll must come first: visualRect answers in
// viewport coordinates, and the rectangle of a row scrolled out of sight lies outside the
// viewport, where the click would reach no cell.
void ClickCell(TForm1& form, int row, int column) {
    Control<ResultGridView>(form, "Grid1")->scrollTo(form.GridModel()->index(row, column));
    const QRect cell = Control<ResultGridView>(form, "Grid1")->visualRect(form.GridModel()->index(row, column));
    QVERIFY(Control<ResultGridView>(form, "Grid1")->viewport()->rect().contains(cell.center()));
    QTest::mouseClick(Control<ResultGridView>(form, "Grid1")->viewport(), Qt::LeftButton, {}, cell.center());
}

// Reads column 1, the code, for the rows the model counts. Text the model still keeps past
// rowCount() is not seen here, and a search without answers would give one empty string, since the
// grid then keeps one blank row.
QStringList ShownCodes(TForm1& form) {
    QStringList codes;
    for (int row = 0; row < form.GridModel()->rowCount(); ++row)
        codes << form.GridModel()->index(row, 1).data().toString();
    return codes;
}

// Both bases are written before the window is made, because the window has already counted the
// diagnostics by the time a test gets it: BaseLineCount is 7 before anything is clicked. The
// folder member exists before the constructor's body runs, so the bases are written once the work
// folder is in place.
struct Fixture {
    Fixture() {
        WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
        WorkFolder::WriteBase("CDAM97.CSV", kProcedures);
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    WorkFolder folder;  // first in, last out
    std::unique_ptr<TForm1> form;
};

}  // namespace

// Qt Test runs the private slots as test functions in the order declared. Each one makes its own
// work folder and window, so no "OUT.CSV", query or selection passes from one to the next and the
// order does not matter.
class TestSearchWindow : public QObject {
    Q_OBJECT

private slots:
    void typedTermsToGridCounterAndDetails();
    void threeSourcesAndNarrowing();
    void pressingSelectedBaseButtonCountsNothing();
    void missingPreviousAnswersSaysSoAndKeepsTheQuery();
    void missingProceduresBaseIsNamedAndTheProgramGoesOn();
    void warningAt500ThenAll1200RowsReachable();
    void noMatchShowsZeroAndOneRow();
    void resetOfCurrentCellRunsSelectionPerMove();
    void clickOnCurrentCellSelectsAgainAndMarker();
    void clearCommand();
    void affinerFromButtonPictureToolbarAndOk();
    void sinkEdges();
    void realReadAndWriteErrorsShowABoxAndGoOn();
};

void TestSearchWindow::typedTermsToGridCounterAndDetails() {
    Fixture f;
    TForm1& form = *f.form;
    // Typed in lower case on purpose: the edit turns the letters to capitals, which is how they
    // match the capitals of the base.
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("fracture"));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve2"), QStringLiteral("femur"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);

    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("2"));
    QCOMPARE(form.GridModel()->rowCount(), 2);
    // Both terms are required: S42 has FRACTURE but not FEMUR and stays out.
    QCOMPARE(ShownCodes(form), (QStringList{"S72", "S720"}));
    // The grid shows the label in lower case, while "OUT.CSV" below keeps the line as the base has
    // it, capitals included and ended by CR LF.
    QCOMPARE(form.GridModel()->index(1, 2).data().toString(), QStringLiteral("fracture du col du femur"));
    QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 100);
    QCOMPARE(form.State().ResultCount, 2);
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"),
             QByteArray("S72;FRACTURE DU FEMUR\r\nS720;FRACTURE DU COL DU FEMUR\r\n"));

    ClickCell(form, 1, 2);
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("S720"));
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->text(), QStringLiteral("fracture du col du femur"));
    QCOMPARE(Control<QLabel>(form, "ExcluTxt")->text(), QString());

    // Keyboard moves select too; bytes of the code page come out as their characters.
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QString());
    Control<UpperCaseEdit>(form, "Trouve1")->clear();
    Control<UpperCaseEdit>(form, "Trouve2")->clear();
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("t90"));
    QTest::mouseClick(ToolButton(form, Control<QAction>(form, "ToolButton1")), Qt::LeftButton);
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("1"));
    // Only the first semicolon parts the code from the label, so the second one stays in the text.
    // Byte C9 comes out as É and byte 80 as €, and the lowering leaves É a capital while SEQUELLE
    // becomes sequelle.
    QCOMPARE(form.GridModel()->index(0, 2).data().toString(), QStringLiteral("sequelle Éventuelle;€ note"));
    Control<ResultGridView>(form, "Grid1")->setFocus();
    // After the search the current cell is at row 0, column 0, and the labels do not yet show the
    // new answer; the step to column 1 is what selects the row and fills them.
    QTest::keyClick(Control<ResultGridView>(form, "Grid1"), Qt::Key_Right);
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->text(), QStringLiteral("sequelle Éventuelle;€ note"));
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("T90"));
}

void TestSearchWindow::threeSourcesAndNarrowing() {
    Fixture f;
    TForm1& form = *f.form;
    // Synonym group: either word.
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("FRACTURE"));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve4"), QStringLiteral("LUXATION"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    // Trouve4 widens the search instead of restricting it: S43 has LUXATION and no FRACTURE, yet
    // it is an answer, in its place in the file.
    QCOMPARE(ShownCodes(form), (QStringList{"S72", "S720", "S42", "S43"}));
    // Kept to be compared twice: with the same search made again, then after a search within the
    // answers.
    const QByteArray stored = WorkFolder::ReadBytes("OUT.CSV");

    // Procedures base.
    QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
    QCOMPARE(form.State().CurrentSourceFile, std::string("CDAM97.CSV"));
    // Choosing another base counts its lines at once, before a search is made.
    QCOMPARE(form.State().BaseLineCount, 3);
    Control<UpperCaseEdit>(form, "Trouve4")->clear();
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(ShownCodes(form), (QStringList{"NBCA005"}));
    // A search over a base replaces the earlier answers whole: the four diagnostics are gone, not
    // followed by the procedure. This is why the diagnostics must be searched again below before
    // narrowing.
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), QByteArray("NBCA005;OSTEOSYNTHESE DE FRACTURE DU COL DU FEMUR\r\n"));

    // Back to the diagnostics, then narrow within the answers.
    QTest::mouseClick(Control<QRadioButton>(form, "RB1"), Qt::LeftButton);
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve4"), QStringLiteral("LUXATION"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), stored);
    // From here the answers file is the source. The query must change too, or the narrowing would
    // give the same four lines back.
    QTest::mouseClick(Control<QRadioButton>(form, "RB3"), Qt::LeftButton);
    QCOMPARE(form.State().CurrentSourceFile, std::string("OUT.CSV"));
    QCOMPARE(form.State().BaseLineCount, 7);  // the last base counted stays
    Control<UpperCaseEdit>(form, "Trouve1")->clear();
    Control<UpperCaseEdit>(form, "Trouve4")->clear();
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("EPAULE"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    // Of the four stored answers, S72, S720, S42 and S43, only the last two have EPAULE.
    QCOMPARE(ShownCodes(form), (QStringList{"S42", "S43"}));
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("2"));
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), stored);  // read, never rewritten
}

void TestSearchWindow::pressingSelectedBaseButtonCountsNothing() {
    Fixture f;
    TForm1& form = *f.form;
    QCOMPARE(form.State().BaseLineCount, 7);
    // The base shrinks from seven lines to one under the open window, so the count tells whether
    // the file was read again: 7 means it was not, 1 means it was.
    WorkFolder::WriteBase("CIM97.CSV", {"A00;CHOLERA"});
    QTest::mouseClick(Control<QRadioButton>(form, "RB1"), Qt::LeftButton);  // already selected
    QCOMPARE(form.State().BaseLineCount, 7);
    // Leaving for the other base and coming back makes RB1 a new choice, and only then is the file
    // counted again.
    QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
    QTest::mouseClick(Control<QRadioButton>(form, "RB1"), Qt::LeftButton);
    QCOMPARE(form.State().BaseLineCount, 1);
    // Previous answers do not touch the count, even without "OUT.CSV".
    QTest::mouseClick(Control<QRadioButton>(form, "RB3"), Qt::LeftButton);
    QCOMPARE(form.State().BaseLineCount, 1);
    QVERIFY(!form.ApplicationEnding());
}

void TestSearchWindow::missingPreviousAnswersSaysSoAndKeepsTheQuery() {
    Fixture f;
    TForm1& form = *f.form;
    // Watches the signal as well as the flag, so that a request to end the program is noticed even
    // if the flag stays unset.
    QSignalSpy ending(&form, &TForm1::ApplicationEndingRequested);
    QTest::mouseClick(Control<QRadioButton>(form, "RB3"), Qt::LeftButton);
    QVERIFY(!QFile::exists(QStringLiteral("OUT.CSV")));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("A"));
    // Collects the message boxes so that the test can count and read them, here and in the tests
    // below. It must exist before the click that raises the box.
    talvane::MessageBox::Recorder boxes;
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Talvane"));
    QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("Il n'y a pas encore de réponses déjà affichées."));
    QVERIFY(!form.ApplicationEnding());
    QCOMPARE(ending.size(), 0);
    QCOMPARE(Control<UpperCaseEdit>(form, "Trouve1")->text(), QStringLiteral("A"));
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet1"));
    // The refused search must not leave an empty "OUT.CSV" behind, since a next try would then
    // find a file to read and no longer say that there are no answers.
    QVERIFY(!QFile::exists(QStringLiteral("OUT.CSV")));
    // The program goes on: a search over the base gives the answers a next search can narrow.
    QTest::mouseClick(Control<QRadioButton>(form, "RB1"), Qt::LeftButton);
    // The term typed before the refusal is still in the edit, so this search needs no typing; the
    // number of boxes staying at 1 shows that it raised none.
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QVERIFY(QFile::exists(QStringLiteral("OUT.CSV")));
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
}

void TestSearchWindow::missingProceduresBaseIsNamedAndTheProgramGoesOn() {
    // Fixture is not used because it writes both bases, and here "CDAM97.CSV" must be absent while
    // the diagnostics are present.
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    TForm1 form;
    form.show();
    talvane::MessageBox::Recorder boxes;
    QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QCOMPARE(boxes.Boxes()[0].text, QString::fromUtf8(kCannotOpenText));
    // The details must let the user find the trouble alone: the file's name, the folder looked in
    // and the system's reason in French.
    QVERIFY(boxes.Boxes()[0].details.contains(QStringLiteral("CDAM97.CSV")));
    QVERIFY(boxes.Boxes()[0].details.contains(QDir::currentPath()));
    QVERIFY(boxes.Boxes()[0].details.contains(QStringLiteral("fichier ou dossier introuvable")));
    QVERIFY(!form.ApplicationEnding());
}

void TestSearchWindow::warningAt500ThenAll1200RowsReachable() {
    WorkFolder folder;
    std::vector<std::string> lines;
    for (int i = 0; i < 1300; ++i) {
        std::string line = "K";
        line += std::to_string(10000 + i);
        // Every thirteenth line is left out of the answers: i = 12 gives "K10012;AUTRE CHOSE", i =
        // 13 gives "K10013;MALADIE NUMERO 13". That makes 100 others and 1200 matches. Row r of
        // the answers then comes from i = r + r / 12 in whole numbers.
        line += i % 13 == 12 ? std::string(";AUTRE CHOSE") : ";MALADIE NUMERO " + std::to_string(i);
        lines.push_back(line);
    }
    WorkFolder::WriteBase("CIM97.CSV", lines);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("MALADIE"));
    {
        talvane::MessageBox::Recorder boxes;
        QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
        // One box for the whole search, although 700 more answers follow the first 500; the rest
        // are still put in the grid.
        QCOMPARE(boxes.Boxes().size(), std::size_t{1});
        QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Attention"));
        QCOMPARE(boxes.Boxes()[0].text, QString::fromUtf8(kTooManyText));
    }
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("1200"));
    QCOMPARE(form.GridModel()->rowCount(), 1200);
    QVERIFY(Control<ResultGridView>(form, "Grid1")->verticalScrollBar()->maximum() > 0);
    // The last row: 1199 + 1199 / 12 = 1199 + 99 = 1298, hence K11298. Reaching it by mouse shows
    // that the view really scrolls that far.
    ClickCell(form, 1199, 1);
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("K11298"));
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->text(), QStringLiteral("maladie numero 1298"));
    Control<ResultGridView>(form, "Grid1")->setFocus();
    QTest::keyClick(Control<ResultGridView>(form, "Grid1"), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("K10000"));

    // A narrower search: rows above 500 keep their text beyond the new row count.
    Control<UpperCaseEdit>(form, "Trouve1")->clear();
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("NUMERO 12"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    // NUMERO 12 matches 12, 120 to 129 and 1200 to 1299. Without the lines that say AUTRE CHOSE,
    // 12 itself drops out, 129 leaves nine of the tens and eight numbers leave 92 of the hundreds:
    // 9 + 92 = 101.
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("101"));
    QCOMPARE(form.GridModel()->rowCount(), 101);
    QCOMPARE(form.GridModel()->Code(100), std::string_view("K11298"));
    QCOMPARE(form.GridModel()->Code(101), std::string_view());  // emptied, not refilled
    QCOMPARE(form.GridModel()->Code(500), std::string_view());
    // A new search empties rows 0 to 500 and then fills as many as it has answers. Row 501 is the
    // first one untouched and still holds the earlier search: 501 + 41 = 542, so K10542. Code()
    // reads the stored rows whatever rowCount() says.
    QCOMPARE(form.GridModel()->Code(501), std::string_view("K10542"));
    QCOMPARE(form.GridModel()->Code(600), std::string_view("K10650"));
    QCOMPARE(form.GridModel()->Code(1199), std::string_view("K11298"));
}

void TestSearchWindow::noMatchShowsZeroAndOneRow() {
    Fixture f;
    TForm1& form = *f.form;
    // CHOLERA is in the base, so the zero comes from the empty Trouve1 and not from a missing
    // word.
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve2"),
                     QStringLiteral("CHOLERA"));  // the main group needs Trouve1
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("0"));
    // With no answer the grid keeps one row, blank, so a row count of 1 does not by itself mean
    // one answer; the counter tells the two apart.
    QCOMPARE(form.GridModel()->rowCount(), 1);
    QCOMPARE(form.GridModel()->index(0, 1).data().toString(), QString());
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), QByteArray());
    QVERIFY(QFile::exists(QStringLiteral("OUT.CSV")));
}

void TestSearchWindow::resetOfCurrentCellRunsSelectionPerMove() {
    Fixture f;
    TForm1& form = *f.form;
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("A0"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(form.GridModel()->rowCount(), 2);

    // From row 1, column 2: the two moves show the just-emptied rows.
    ClickCell(form, 1, 2);
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("A01"));
    Control<UpperCaseEdit>(form, "Trouve1")->clear();
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("CHOLERA"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(Control<ResultGridView>(form, "Grid1")->currentIndex(), form.GridModel()->index(0, 0));
    // Row 0 now holds A00, yet the labels are blank: the selection ran while the rows were emptied
    // and not yet filled, and filling them does not run it again.
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QString());
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->text(), QString());

    // Already at column 0, row 0: the reset runs nothing, the labels keep the last selection.
    ClickCell(form, 0, 0);
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("A00"));
    Control<UpperCaseEdit>(form, "Trouve1")->clear();
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("EPAULE"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(form.GridModel()->index(0, 1).data().toString(), QStringLiteral("S42"));
    // The grid shows S42 while the labels still tell A00. The current cell did not move, so
    // nothing was selected, and the labels change only at the next selection.
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("A00"));
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->text(), QStringLiteral("cholera"));
}

void TestSearchWindow::clickOnCurrentCellSelectsAgainAndMarker() {
    Fixture f;
    TForm1& form = *f.form;
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("A0"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    ClickCell(form, 1, 1);
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("A01"));
    // Blanked by hand so that the code can come back only if the second click selects again;
    // without this the check would pass on the text left by the first click.
    Control<QLabel>(form, "CCode")->clear();
    form.GridModel()->PutMarker(1, "-");
    ClickCell(form, 1, 1);  // the cell already current
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("A01"));
    QCOMPARE(Control<QLabel>(form, "ExcluTxt")->text(), QStringLiteral("Possibilité d'exclusion"));
    // Only the single dash gives the exclusion text. With two dashes the label is emptied, which
    // also shows that the text of row 1 does not linger.
    form.GridModel()->PutMarker(0, "--");
    ClickCell(form, 0, 2);
    QCOMPARE(Control<QLabel>(form, "ExcluTxt")->text(), QString());
}

void TestSearchWindow::clearCommand() {
    WorkFolder folder;
    std::vector<std::string> lines;
    // 600 answers go past row 500, so the rows that clearing empties and the ones it leaves can
    // both be checked.
    for (int i = 0; i < 600; ++i) {
        std::string line = "C";
        line += std::to_string(1000 + i);
        line += ";CAS ";
        line += std::to_string(i);
        lines.push_back(line);
    }
    WorkFolder::WriteBase("CIM97.CSV", lines);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("cas"));
    // These two terms match no line; they only put text in other edits, so that clearing has more
    // than Trouve1 to empty. All 600 lines still match through CAS.
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve4"), QStringLiteral("x"));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve6"), QStringLiteral("y"));
    {
        talvane::MessageBox::Recorder boxes;
        QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
        QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    }
    ClickCell(form, 3, 2);
    const QByteArray stored = WorkFolder::ReadBytes("OUT.CSV");

    QTest::mouseClick(ToolButton(form, Control<QAction>(form, "ToolButton2")), Qt::LeftButton);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet1"));
    for (QLineEdit* edit : {Control<UpperCaseEdit>(form, "Trouve1"), Control<UpperCaseEdit>(form, "Trouve2"),
                            Control<UpperCaseEdit>(form, "Trouve3"), Control<UpperCaseEdit>(form, "Trouve4"),
                            Control<UpperCaseEdit>(form, "Trouve5"), Control<UpperCaseEdit>(form, "Trouve6")})
        QCOMPARE(edit->text(), QString());
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QString());
    QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 0);
    QCOMPARE(form.focusWidget(), Control<UpperCaseEdit>(form, "Trouve1"));
    // Clearing does not shrink the grid: the row count stays at 600, with rows 0 to 500 blank and
    // the rows from 501 on still showing their text.
    QCOMPARE(form.GridModel()->rowCount(), 600);
    for (int row : {0, 250, 500}) QCOMPARE(form.GridModel()->index(row, 1).data().toString(), QString());
    QCOMPARE(form.GridModel()->index(501, 1).data().toString(), QStringLiteral("C1501"));
    QCOMPARE(form.GridModel()->index(599, 2).data().toString(), QStringLiteral("cas 599"));
    // Left as they were: details, count of the last search, selected base, previous answers.
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("C1003"));
    QCOMPARE(form.State().ResultCount, 600);
    QVERIFY(Control<QRadioButton>(form, "RB1")->isChecked());
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), stored);
}

void TestSearchWindow::affinerFromButtonPictureToolbarAndOk() {
    Fixture f;
    TForm1& form = *f.form;
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("cholera"));
    QTabBar* tabs = Control<QTabWidget>(form, "PageControl1")->tabBar();
    // Run before each way back, so that each one starts from the answers page with the bar at 100.
    // Otherwise the checks after it could pass without the click having done anything.
    const auto runSearch = [&] {
        QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
        QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 100);
    };
    // Going back to refine keeps the query, unlike the clear command, and only resets the bar and
    // the page. The text passed in names the way taken in a failure message.
    const auto backOnQueryPage = [&](const char* how) {
        QVERIFY2(Control<QTabWidget>(form, "PageControl1")->currentWidget() == Control<QWidget>(form, "TabSheet1"),
                 how);
        QVERIFY2(Control<QProgressBar>(form, "PGBar1")->value() == 0, how);
        QVERIFY2(Control<UpperCaseEdit>(form, "Trouve1")->text() == QStringLiteral("CHOLERA"), how);
    };
    runSearch();
    QTest::mouseClick(Control<QPushButton>(form, "affiner"), Qt::LeftButton);
    backOnQueryPage("button");
    runSearch();
    QTest::mouseClick(Control<QLabel>(form, "Image9"), Qt::LeftButton);
    backOnQueryPage("picture");
    runSearch();
    QTest::mouseClick(ToolButton(form, Control<QAction>(form, "ToolButton5")), Qt::LeftButton);
    backOnQueryPage("toolbar");
    runSearch();
    // "Ok" of the advice page; the bar is set again after the tab click that reset it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    // Without this the bar would already be at 0 and the check after "Ok" would prove nothing
    // about that button.
    form.SearchSteps()->SetProgress(100);
    QTest::mouseClick(Control<QPushButton>(form, "BokEdit"), Qt::LeftButton);
    backOnQueryPage("Ok");
}

void TestSearchWindow::sinkEdges() {
    Fixture f;
    TForm1& form = *f.form;
    // The bar's range bounds what it shows.
    const std::pair<std::int64_t, int> progress[] = {{0, 0}, {57, 57}, {100, 100}, {250, 100}, {-3, 0}};
    for (const auto& [given, shown] : progress) {
        form.SearchSteps()->SetProgress(given);
        QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), shown);
    }
    // A read error: a clear box naming the file and the reason, the program goes on.
    talvane::MessageBox::Recorder boxes;
    // Filled by hand and passed straight to the window, so the box is tested without a real disk
    // error. The reason is shown as given, after "Raison : ".
    talvane::SearchFailure failure;
    failure.file = talvane::SearchFailure::File::Source;
    failure.fileName = "CIM97.CSV";
    failure.errorNumber = EIO;
    failure.reason = "erreur d'entrée-sortie";
    form.SearchSteps()->ShowFailure(failure);
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QVERIFY(boxes.Boxes()[0].text.contains(QStringLiteral("« CIM97.CSV »")));
    QVERIFY(boxes.Boxes()[0].details.contains(QStringLiteral("Raison : erreur d'entrée-sortie")));
    QVERIFY(boxes.Boxes()[0].details.contains(QDir::currentPath()));
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet1"));
    QVERIFY(!form.ApplicationEnding());
}

void TestSearchWindow::realReadAndWriteErrorsShowABoxAndGoOn() {
    Fixture f;
    TForm1& form = *f.form;
    talvane::MessageBox::Recorder boxes;

    // Writing the answers fails: this process may write no file past 10 bytes.
    const int rowsBefore = form.GridModel()->rowCount();
    {
        // The limit holds until the end of this block. The first answer alone, "S72;FRACTURE DU
        // FEMUR" with its CR LF, takes 23 bytes, so the write cannot succeed.
        const talvane::testing::FileSizeLimit limit(10);
        QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("FRACTURE"));
        QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    }
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QVERIFY(boxes.Boxes()[0].text.contains(QStringLiteral("« OUT.CSV »")));
    // The partly written file is removed, so a later search within the answers cannot take a cut
    // list for a whole one.
    QVERIFY(!QFile::exists(QStringLiteral("OUT.CSV")));
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet1"));
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QString());
    QCOMPARE(form.State().ResultCount, 0);
    // A failed write leaves the window as it was before the search: same page, blank counter, no
    // count and the same grid rows.
    QCOMPARE(form.GridModel()->rowCount(), rowsBefore);
    QVERIFY(!form.ApplicationEnding());

    // Reading a base fails while it is counted (reading this process's memory at 0 gives EIO).
    QVERIFY(QFile::remove(QStringLiteral("CDAM97.CSV")));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), QStringLiteral("CDAM97.CSV")));
    QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
    QCOMPARE(boxes.Boxes().size(), std::size_t{2});
    QVERIFY(boxes.Boxes()[1].text.contains(QStringLiteral("« CDAM97.CSV »")));
    QVERIFY(!form.ApplicationEnding());

    // And while it is searched.
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(boxes.Boxes().size(), std::size_t{3});
    QVERIFY(boxes.Boxes()[2].text.contains(QStringLiteral("« CDAM97.CSV »")));
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet1"));
    QVERIFY(!form.ApplicationEnding());
}

// Makes the application object and runs the slots. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSearchWindow)
#include "tst_search_window.moc"
