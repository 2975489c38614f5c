// Accented terms in the window: the hint after a search that found nothing, and the option that
// ignores accents and case.
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>

#include "WindowTestSupport.h"

namespace {

// Drives the main window through searches on accented terms against two small bases written in
// Windows-1252. Fixture writes the bases, opens the window and runs a search; the tests then read
// the result rows with ShownCodes and check the accent hint or the menu option. The hint tests
// follow one path: an accented term finds nothing, the hint offers the plain spelling, and
// pressing it rewrites the query and searches again. The option's state lives in QSettings, which
// init empties before a test, so the test path checked in initTestCase has to hold first.
const std::vector<std::string> kDiagnostics = {
    "A00;CHOLERA",
    "S72;FRACTURE DU FEMUR",
    "S720;FRACTURE DU COL DU FEMUR",
    "I51;MALADIE DU COEUR",
    "E10;\xC9TAT DIAB\xC9TIQUE",  // a base written with accents
};

// Walks State().ResultCount rather than the model's rows: the model keeps at least one row even
// when nothing was found, so its own count would add an empty code. Column 1 holds the code.
QStringList ShownCodes(TForm1& form) {
    QStringList codes;
    for (int row = 0; row < form.State().ResultCount; ++row) codes << form.GridModel()->index(row, 1).data().toString();
    return codes;
}

// Opens the store named by this organisation and application pair on each call, so no open object
// is shared between a test and the window.
QSettings Settings() { return QSettings(QStringLiteral("talvane"), QStringLiteral("talvane")); }

// One run of the program. The folder is declared before the form, so the form is destroyed first,
// while the folder still exists. The bases are written before the window is built.
struct Fixture {
    Fixture() {
        WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
        WorkFolder::WriteBase("CDAM97.CSV", {"AAFA001;BIOPSIE DU CERVEAU"});
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Puts fields[i] into the edit "Trouve" i+1, then clicks the search button. May be called
    // several times on one window.
    void Search(const QStringList& fields) {
        UpperCaseEdit* const edits[] = {
            Control<UpperCaseEdit>(*form, "Trouve1"), Control<UpperCaseEdit>(*form, "Trouve2"),
            Control<UpperCaseEdit>(*form, "Trouve3"), Control<UpperCaseEdit>(*form, "Trouve4"),
            Control<UpperCaseEdit>(*form, "Trouve5"), Control<UpperCaseEdit>(*form, "Trouve6")};
        for (int i = 0; i < 6; ++i) {
            // All six edits are emptied, even past the end of the list, so no term of an earlier
            // search stays in the query.
            edits[i]->clear();
            if (i < fields.size()) TypeText(edits[i], fields[i]);
        }
        QTest::mouseClick(Control<QPushButton>(*form, "BFind"), Qt::LeftButton);
    }
    WorkFolder folder;
    std::unique_ptr<TForm1> form;
};

}  // namespace

class TestAccents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void hintAfterNothingFound_data();
    void hintAfterNothingFound();
    void hintByKeyboard();
    void optionIgnoresAccentsAndIsRemembered();
    void accessKeysOfTheNewMenu();
};

// Must succeed before any test runs: init erases the settings, and without the test mode that
// would be the user's own store. Qt Test runs no test function when initTestCase fails, so the
// path check is a real barrier.
void TestAccents::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY2(Settings().fileName().contains(".qttest"), qPrintable(Settings().fileName()));
}

// Qt Test calls this before each test function and each data row, so an option left on by one
// cannot change the searches of the next. It does not run between the windows opened inside a
// single test.
void TestAccents::init() { Settings().clear(); }

void TestAccents::hintAfterNothingFound_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("hint");  // empty: no hint
    QTest::addColumn<QStringList>("fieldsAfter");
    QTest::addColumn<QStringList>("foundAfter");
    // The ampersand makes S the hint's access key, which hintByKeyboard presses as Alt+S.
    const QString lead = QString::fromUtf8("Les bases sont écrites sans accents : e&ssayez ");
    QTest::newRow("fémur") << QStringList{QString::fromUtf8("fémur")} << QStringList{} << lead + "FEMUR"
                           << QStringList{"FEMUR"} << QStringList{"S72", "S720"};
    // The hint names the changed terms alone, so FRACTURE is left out, and œ becomes the two
    // letters OE. FRACTURE and FEMUR together bring S72 and S720; COEUR in the fourth field adds
    // I51. The empty third field must stay empty.
    QTest::newRow("two accented terms, one plain")
        << QStringList{"FRACTURE", QString::fromUtf8("FÉMUR"), "", QString::fromUtf8("cœur")} << QStringList{}
        << lead + "FEMUR, COEUR" << QStringList{"FRACTURE", "FEMUR", "", "COEUR"} << QStringList{"S72", "S720", "I51"};
    QTest::newRow("still nothing without accents") << QStringList{QString::fromUtf8("ZÉRO")} << QStringList{}
                                                   << lead + "ZERO" << QStringList{"ZERO"} << QStringList{};
    // A single ampersand in a button's text would mark an access key, so the hint doubles it,
    // while the query field receives the plain "A&E".
    QTest::newRow("an ampersand shows as itself") << QStringList{QString::fromUtf8("A&É")} << QStringList{}
                                                  << lead + "A&&E" << QStringList{"A&E"} << QStringList{};
    QTest::newRow("found: no hint") << QStringList{"FEMUR"} << QStringList{"S72", "S720"} << QString() << QStringList{}
                                    << QStringList{};
    // The edit raises the term to ÉTAT, whose bytes match the E10 line: an accent alone does not
    // bring the hint, the search must also have found nothing.
    QTest::newRow("accent found as written: no hint")
        << QStringList{QString::fromUtf8("état")} << QStringList{"E10"} << QString() << QStringList{} << QStringList{};
    QTest::newRow("nothing found, no accent: no hint")
        << QStringList{"ZZZ"} << QStringList{} << QString() << QStringList{} << QStringList{};
}

void TestAccents::hintAfterNothingFound() {
    QFETCH(QStringList, fields);
    QFETCH(QStringList, found);
    QFETCH(QString, hint);
    QFETCH(QStringList, fieldsAfter);
    QFETCH(QStringList, foundAfter);
    Fixture f;
    TForm1& form = *f.form;
    f.Search(fields);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
    QCOMPARE(ShownCodes(form), found);
    QCOMPARE(form.AccentHint->isVisible(), !hint.isEmpty());
    // Rows without a hint leave the two "after" columns empty; there is nothing to press.
    if (hint.isEmpty()) return;
    QCOMPARE(form.AccentHint->text(), hint);
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("0"));

    QTest::mouseClick(form.AccentHint, Qt::LeftButton);
    const QStringList after{
        Control<UpperCaseEdit>(form, "Trouve1")->text(), Control<UpperCaseEdit>(form, "Trouve2")->text(),
        Control<UpperCaseEdit>(form, "Trouve3")->text(), Control<UpperCaseEdit>(form, "Trouve4")->text()};
    // Compares as many fields as the row lists: with {"FEMUR"}, Trouve1 alone.
    QCOMPARE(after.mid(0, fieldsAfter.size()), fieldsAfter);
    QCOMPARE(ShownCodes(form), foundAfter);
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QString::number(foundAfter.size()));
    QVERIFY(!form.AccentHint->isVisible());  // the terms hold no accent any more

    // Clearing the query takes the hint away with it.
    f.Search(fields);
    QVERIFY(form.AccentHint->isVisible());
    Control<QAction>(form, "ToolButton2")->trigger();
    QVERIFY(!form.AccentHint->isVisible());
}

void TestAccents::hintByKeyboard() {
    Fixture f;
    TForm1& form = *f.form;
    f.Search({QString::fromUtf8("fémur")});
    QVERIFY(form.AccentHint->isVisible());
    // Its access key, from wherever the focus is on the result page.
    Control<ResultGridView>(form, "Grid1")->setFocus();
    // The key goes to the grid, not to the hint, so it has to arrive as a window shortcut.
    QTest::keyClick(Control<ResultGridView>(form, "Grid1"), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(ShownCodes(form), (QStringList{"S72", "S720"}));

    // Reached with Tab and pressed with Enter, Enter presses it rather than "Affiner".
    f.Search({QString::fromUtf8("fémur")});
    QVERIFY(form.AccentHint->isVisible());
    // setFocus below gives the focus directly without walking the tab order, so acceptance of Tab
    // is checked on its own.
    QVERIFY(form.AccentHint->focusPolicy() & Qt::TabFocus);
    form.AccentHint->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.AccentHint, Qt::Key_Return);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
    QCOMPARE(ShownCodes(form), (QStringList{"S72", "S720"}));
}

// Three windows in turn, each closed at the end of its scope, stand for three starts of the
// program sharing one settings store.
void TestAccents::optionIgnoresAccentsAndIsRemembered() {
    {
        Fixture f;
        TForm1& form = *f.form;
        QVERIFY(Control<QAction>(form, "IgnorerAccents1")->isCheckable());
        QVERIFY(!Control<QAction>(form, "IgnorerAccents1")->isChecked());  // off by default: the searches as they were
        Control<QAction>(form, "IgnorerAccents1")->trigger();
        QVERIFY(Control<QAction>(form, "IgnorerAccents1")->isChecked());
        f.Search({QString::fromUtf8("fémur")});
        QCOMPARE(ShownCodes(form), (QStringList{"S72", "S720"}));
        QVERIFY(!form.AccentHint->isVisible());
        // The other direction: a plain term finds a base line written with accents.
        f.Search({QString::fromUtf8("diabetique")});
        QCOMPARE(ShownCodes(form), (QStringList{"E10"}));
        // Ignoring accents affects the comparison alone: the output file keeps the line with its
        // original \xC9 bytes.
        QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), QByteArray("E10;\xC9TAT DIAB\xC9TIQUE\r\n"));
    }
    {
        // The next start keeps the option; turned off, the search is byte for byte again.
        Fixture f;
        TForm1& form = *f.form;
        QVERIFY(Control<QAction>(form, "IgnorerAccents1")->isChecked());
        f.Search({QString::fromUtf8("diabetique")});
        QCOMPARE(ShownCodes(form), (QStringList{"E10"}));
        Control<QAction>(form, "IgnorerAccents1")->trigger();
        f.Search({QString::fromUtf8("diabetique")});
        QCOMPARE(ShownCodes(form), QStringList{});
    }
    // Had turning the option off not been saved, the value stored by the first window would switch
    // it on here.
    Fixture f;
    QVERIFY(!Control<QAction>(*f.form, "IgnorerAccents1")->isChecked());
}

void TestAccents::accessKeysOfTheNewMenu() {
    Fixture f;
    TForm1& form = *f.form;
    const QList<QAction*> bar = form.menuBar()->actions();
    QStringList titles;
    for (QAction* action : bar) titles << action->text();
    QCOMPARE(titles, (QStringList{"&Fichier", "&Options", "&Aide"}));
    QCOMPARE(Control<QMenu>(form, "Options1")->actions(), QList<QAction*>{Control<QAction>(form, "IgnorerAccents1")});
    QCOMPARE(Control<QAction>(form, "IgnorerAccents1")->text(), QStringLiteral("Ignorer les &accents"));

    // Alt+O belongs to the menu alone: no control of any page, toolbar button or tab carries it.
    const QKeySequence altO(Qt::ALT | Qt::Key_O);
    // findChildren goes down the whole widget tree, so buttons on pages not currently shown are
    // checked too.
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        QVERIFY2(QKeySequence::mnemonic(button->text()) != altO, qPrintable(button->objectName()));
    for (QAction* action : Control<QToolBar>(form, "ToolBar1")->actions())
        QVERIFY2(QKeySequence::mnemonic(action->iconText()) != altO, qPrintable(action->objectName()));
    for (int i = 0; i < Control<QTabWidget>(form, "PageControl1")->count(); ++i)
        QVERIFY(QKeySequence::mnemonic(Control<QTabWidget>(form, "PageControl1")->tabText(i)) != altO);

    // Within each menu, each letter leads to one entry.
    for (QMenu* menu :
         {Control<QMenu>(form, "Fichier1"), Control<QMenu>(form, "Options1"), Control<QMenu>(form, "Aide1")}) {
        QList<QKeySequence> letters;
        for (QAction* action : menu->actions()) {
            const QKeySequence key = QKeySequence::mnemonic(action->text());
            // Entries without an access key all give the same empty sequence and would count as
            // duplicates of one another.
            if (key.isEmpty()) continue;
            QVERIFY2(!letters.contains(key), qPrintable(action->text()));
            letters << key;
        }
    }
    // The accent hint's letter: none of the result page's other keys.
    const QKeySequence altS(Qt::ALT | Qt::Key_S);
    // The hint itself is skipped, since S is its own letter. Qt does not click a button whose
    // shortcut is ambiguous, so a second Alt+S would break hintByKeyboard.
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (button != form.AccentHint)
            QVERIFY2(QKeySequence::mnemonic(button->text()) != altS, qPrintable(button->objectName()));
    for (QAction* action : Control<QToolBar>(form, "ToolBar1")->actions())
        QVERIFY(QKeySequence::mnemonic(action->iconText()) != altS);
}

// The .moc file comes after the class because Q_OBJECT is used in a .cpp file, and its generated
// code needs the full class definition.
QTEST_MAIN(TestAccents)
#include "tst_accents.moc"
