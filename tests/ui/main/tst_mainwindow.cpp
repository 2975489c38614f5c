// The main window's frame: start-up state, hints in the status bar, page changes, the keyboard
// (tab order, Enter on each page, shortcuts), resizing, and the start without a diagnostics base.

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "AboutBox.h"
#include "ClockFormats.h"
#include "QuestionsBox.h"
#include "Startup.h"
#include "WindowTestSupport.h"

namespace {

// Three code;text entries shared by the tests below. Their number and wording carry weight:
// startUpState expects a line count of 3, and the Enter test expects "cholera" to find exactly one
// of them.
const std::vector<std::string> kSmallBase = {"A00;CHOLERA", "A01;FIEVRES TYPHOIDE", "S72;FRACTURE DU FEMUR"};

// Expected text for panel 0. It follows the locale of the machine the tests run on, so no fixed
// date pattern may be assumed in a comparison.
QString ShortDateToday() { return talvane::ClockDate(QLocale::system(), QDate::currentDate()); }

// Sends Tab to the given widget, whether or not it has the focus, and returns whichever widget
// holds the focus afterwards. The result is null when no widget of the application has it, so
// callers first wait for the window to be active.
QWidget* FocusAfterTab(QWidget* from) {
    QTest::keyClick(from, Qt::Key_Tab);
    return QApplication::focusWidget();
}

}  // namespace

// Each test builds its own surroundings: a WorkFolder first, then the base files it needs, then
// either a TForm1 of its own or a full run through RunTalvane. The order matters, because the form
// reads its base while it is being constructed, and because locals are destroyed in reverse, so
// the form is gone before its folder. Tests that expect a message also create a Recorder before
// the form or the run, and read the recorded boxes afterwards.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void startUpState();
    void barsAndPagesFollowTheWindow();
    void toolbarButtons();
    // Qt Test finds this by its _data suffix and runs the test of the same name once for each row
    // it adds.
    void hintOfControlReachesPanel2_data();
    void hintOfControlReachesPanel2();
    void hintOfHighlightedMenuEntry();
    void tabOrderOfQueryPage();
    void userPageChangeResetsProgressCommandsDoNot();
    void enterRunsDefaultButtonOfPageInFront();
    void shortcutCtrlQClosesWindow();
    void missingDiagnosticsBaseAtCreation();
    void startWithoutBaseReturnsNonZeroBeforeAnyWindow();
    void startAndQuitRunsTheEventLoop();
    void noPreviousAnswersDuringRunKeepsTheEventLoop();
};

void TestMainWindow::startUpState() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    // The date is read on both sides of the construction, because midnight may fall in between. If
    // the first reading is the 4th and the second the 5th, the panel may rightly show either.
    const QString dateBefore = ShortDateToday();
    TForm1 form;
    const QString dateAfter = ShortDateToday();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.pos(), QPoint(3, 3));
    QCOMPARE(form.size(), QSize(640, 450));
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet1"));
    QCOMPARE(form.focusWidget(), Control<UpperCaseEdit>(form, "Trouve1"));
    QVERIFY(Control<QRadioButton>(form, "RB1")->isChecked());
    QVERIFY(!Control<QRadioButton>(form, "RB2")->isChecked() && !Control<QRadioButton>(form, "RB3")->isChecked());
    // The checked RB1 and this file name belong together: the diagnostics base is the one loaded
    // at start.
    QCOMPARE(form.State().CurrentSourceFile, std::string("CIM97.CSV"));
    QCOMPARE(form.State().BaseLineCount, 3);
    QVERIFY(form.StatusPanelText(0) == dateBefore || form.StatusPanelText(0) == dateAfter);
    QCOMPARE(form.StatusPanelText(1), QStringLiteral("Heure"));
    QCOMPARE(form.StatusPanelText(2), QStringLiteral("KAV 98' - Morvelle -"));
    QVERIFY(form.Timer1->isActive());
    QCOMPARE(form.Timer1->interval(), 1000);
    QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 0);
    QCOMPARE(form.GridModel()->rowCount(), 13);
    QCOMPARE(Control<ResultGridView>(form, "Grid1")->columnWidth(0), 2);
    QCOMPARE(Control<ResultGridView>(form, "Grid1")->columnWidth(1), 80);
    QCOMPARE(Control<ResultGridView>(form, "Grid1")->columnWidth(2), 500);
    QCOMPARE(Control<ResultGridView>(form, "Grid1")->rowHeight(0), 16);
    // 53 px, or wider when the font needs it to show the whole date.
    const QLabel* datePanel = form.StatusPanel(0);
    QVERIFY(datePanel->width() >= 53);
    // Measures the contents rectangle, not the full width, since frame and margins take room that
    // the text cannot use. A panel of 53 px could pass the check above and still cut the date.
    QVERIFY(datePanel->contentsRect().width() >= datePanel->fontMetrics().horizontalAdvance(datePanel->text()));
    QCOMPARE(form.StatusPanel(1)->width(), 53);
    QCOMPARE(Control<QStatusBar>(form, "StatusBar1")->height(), 19);
    QVERIFY(!form.ApplicationEnding());

    // The clock writes the time into panel 1 and leaves the date alone.
    form.Timer1Timer();
    // The timer's handler was called directly, so the test need not wait for the 1000 ms interval.
    QVERIFY(form.StatusPanelText(1) != QStringLiteral("Heure"));
    // Needed beside the check above, which an empty text would also pass.
    QVERIFY(!form.StatusPanelText(1).isEmpty());
    QVERIFY(form.StatusPanelText(0) == dateBefore || form.StatusPanelText(0) == dateAfter);
}

void TestMainWindow::barsAndPagesFollowTheWindow() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Taken before any resizing and used as the reference in the loop: the pages may change size
    // but their top left corner must stay where it is.
    const QPoint pageAt = Control<QTabWidget>(form, "PageControl1")->mapTo(&form, QPoint(0, 0));
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->size(), QSize(632, 339));
    QCOMPARE(Control<QToolBar>(form, "ToolBar1")->height(), 40);
    // QRect::bottom() is the last row inside the rectangle, so the first free row is one further.
    // A 40 px bar whose top is at y ends at y + 39, and the pages start at y + 40.
    QCOMPARE(pageAt, QPoint(0, Control<QToolBar>(form, "ToolBar1")->geometry().bottom() + 1));

    // The first size enlarges the window and the second makes it smaller again, so the layout is
    // tried in both directions.
    for (const QSize size : {QSize(900, 620), QSize(700, 500)}) {
        form.resize(size);
        // Polled because the layout may settle only after further events. Once the tool bar has
        // its new width, the remaining geometry is compared without waiting.
        QTRY_COMPARE(Control<QToolBar>(form, "ToolBar1")->width(), size.width());
        QCOMPARE(Control<QStatusBar>(form, "StatusBar1")->width(), size.width());
        // The bottom row is inclusive: in a window 620 px high the status bar must end at row 619.
        QCOMPARE(Control<QStatusBar>(form, "StatusBar1")->geometry().bottom(), size.height() - 1);
        // The pages grow by as much as the window does, frame included.
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->size(),
                 QSize(632, 339) + form.frameGeometry().size() - QSize(640, 450));
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->mapTo(&form, QPoint(0, 0)), pageAt);
        // The hint panel takes what the two fixed panels leave.
        QVERIFY(form.StatusPanel(2)->width() > size.width() - form.StatusPanel(0)->width() - 53 - 40);
    }
}

void TestMainWindow::toolbarButtons() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    TForm1 form;
    // Listed in the order of the bar. The position also gives the object name checked below, so
    // inserting a button shifts the number of each one after it.
    const QStringList captions = {"&Chercher", "&Effacer", "&Fonte",       "&Imprimer",
                                  "&Affiner",  "&FAQ",     "&A Propos...", "&Quitter"};
    const QList<QAction*> actions = Control<QToolBar>(form, "ToolBar1")->actions();
    // Must come before the loop, which uses one index for both lists; with unequal lengths
    // captions[i] could run past the end.
    QCOMPARE(actions.size(), captions.size());
    for (int i = 0; i < actions.size(); ++i) {
        // The cast gives null when the tool bar shows an action as something other than a tool
        // button, a separator for example.
        auto* button = qobject_cast<QToolButton*>(Control<QToolBar>(form, "ToolBar1")->widgetForAction(actions[i]));
        QVERIFY(button != nullptr);
        // Object names count from 1 and the index from 0: the first action is ToolButton1,
        // "&Chercher", and index 6 is ToolButton7, "&A Propos...".
        QCOMPARE(button->objectName(), QStringLiteral("ToolButton%1").arg(i + 1));
        QCOMPARE(button->size(), QSize(65, 36));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(button->text(), captions[i]);
        // The caption is passed along so that a failure tells which button lacks its icon.
        QVERIFY2(!button->icon().isNull(), qPrintable(captions[i]));
        QVERIFY(!button->toolTip().isEmpty() && !button->statusTip().isEmpty());
    }
}

// One row per control, with the status bar hint and the tooltip as separate texts. Leading and
// trailing spaces are part of the expected strings, since the comparison is exact.
void TestMainWindow::hintOfControlReachesPanel2_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("Trouve1") << "Trouve1"
                             << " Entrez une partie du terme à trouver ou un code pour en avoir la signification"
                             << "Obligatoire ";
    QTest::newRow("Trouve5") << "Trouve5"
                             << " Permet d'affiner la recherche"
                             << "Facultatif ";
    QTest::newRow("RB3") << "RB3"
                         << " Permet de gagner du temps en ne cherchant que dans les réponses déja trouvées."
                         << "La sélection en cours ";
    // Here hint and tooltip are the same text, unlike in the other rows.
    QTest::newRow("BFind") << "BFind"
                           << "Démarre la recherche"
                           << "Démarre la recherche";
    QTest::newRow("ToolButton1") << "ToolButton1"
                                 << "Lance la recherche avec les critères donnés"
                                 << "Chercher";
    QTest::newRow("ToolButton7") << "ToolButton7"
                                 << "Qui a fait ce truc?"
                                 << "L'auteur";
}

void TestMainWindow::hintOfControlReachesPanel2() {
    QFETCH(QString, control);
    QFETCH(QString, hint);
    QFETCH(QString, tooltip);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* target = nullptr;
    // Looks the control up by name among all descendants and keeps a visible one, as a hidden
    // widget of the same name could not receive the pointer. If none is visible, target stays null
    // and the next check ends the row.
    for (QWidget* widget : form.findChildren<QWidget*>(control))
        if (widget->isVisible()) target = widget;
    QVERIFY(target != nullptr);
    QCOMPARE(target->toolTip(), tooltip);

    // The pointer is first parked on a label without a hint, so that the move to the target enters
    // it from outside. The start text must still be in the panel at that point.
    QTest::mouseMove(Control<QLabel>(form, "Panel1"));
    QCOMPARE(form.StatusPanelText(2), QStringLiteral("KAV 98' - Morvelle -"));
    QTest::mouseMove(target);
    // The hint arrives through event handling after the move, hence the polling.
    QTRY_COMPARE(form.StatusPanelText(2), hint);
    // Qt's own temporary message never covers the panels.
    QVERIFY(Control<QStatusBar>(form, "StatusBar1")->currentMessage().isEmpty());
    QVERIFY(form.StatusPanel(2)->isVisible());
    // Off the control, over one without a hint: the panel empties.
    QTest::mouseMove(Control<QLabel>(form, "Panel1"));
    QTRY_COMPARE(form.StatusPanelText(2), QString());
}

void TestMainWindow::hintOfHighlightedMenuEntry() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    TForm1 form;
    form.show();
    // Waits for the window to be active, not merely exposed, because the test works through the
    // keyboard.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Open "&Fichier" with F10 (Alt+F belongs to the toolbar's "&Fonte"), then move down from
    // "&Choisir une fonte" to "Im&primer".
    QTest::keyClick(&form, Qt::Key_F10);
    QTRY_VERIFY(Control<QMenu>(form, "Fichier1")->isVisible());
    // The first entry has to be highlighted before any Down is sent, since each following step
    // counts from the one before. A new menu entry therefore needs its own step here.
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "Choisirunefonte1"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "Imprimer1"));
    QTRY_COMPARE(form.StatusPanelText(2), QStringLiteral("Imprimer la sélection en cours"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "ExporterPDF1"));
    QTRY_COMPARE(form.StatusPanelText(2), QStringLiteral("Enregistrer les réponses dans un fichier PDF"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "Apercu1"));
    QTRY_COMPARE(form.StatusPanelText(2), QStringLiteral("Voir les pages avant de les imprimer"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);  // over the separator
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "OuvrirDossier1"));
    QTRY_COMPARE(form.StatusPanelText(2),
                 QStringLiteral("Montrer le dossier des bases dans le gestionnaire de fichiers"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "ChangerDossier1"));
    QTRY_COMPARE(form.StatusPanelText(2), QStringLiteral("Travailler sur les bases d'un autre dossier"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);
    // An entry that opens a submenu is represented in its parent by the submenu's menuAction(), so
    // that is what the highlight is compared with. Down passes over it without entering the
    // submenu.
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(),
                 Control<QMenu>(form, "DossiersRecents1")->menuAction());
    QTRY_COMPARE(form.StatusPanelText(2), QStringLiteral("Revenir à un dossier de bases déjà utilisé"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(),
                 Control<QMenu>(form, "RecherchesRecentes1")->menuAction());
    QTRY_COMPARE(form.StatusPanelText(2), QStringLiteral("Reprendre une des vingt dernières recherches"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);  // over the separator
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "Importerunebase1"));
    QTRY_COMPARE(form.StatusPanelText(2), QStringLiteral("Importer une liste de codes publiée dans une base"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "Modifierunebase1"));
    QTRY_COMPARE(form.StatusPanelText(2), QStringLiteral("Ajouter, changer ou supprimer des entrées d'une base"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "Restaurerunebase1"));
    QTRY_COMPARE(form.StatusPanelText(2),
                 QStringLiteral("Remettre à la place d'une base une de ses copies datées, gardées à chaque import et "
                                "enregistrement"));
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Down);  // over the separator
    QTRY_COMPARE(Control<QMenu>(form, "Fichier1")->activeAction(), Control<QAction>(form, "Quitter1"));
    QTRY_COMPARE(form.StatusPanelText(2), QStringLiteral("Met fin à l'application"));
    QVERIFY(Control<QStatusBar>(form, "StatusBar1")->currentMessage().isEmpty());
    // Closes the popup before the form goes out of scope.
    QTest::keyClick(Control<QMenu>(form, "Fichier1"), Qt::Key_Escape);
    // The shortcuts are read from the actions here; shortcutCtrlQClosesWindow presses one of them
    // for real.
    QCOMPARE(Control<QAction>(form, "Imprimer1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(Control<QAction>(form, "Quitter1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

void TestMainWindow::tabOrderOfQueryPage() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    // Both bases are present because the second half of the test switches to RB2.
    WorkFolder::WriteBase("CDAM97.CSV", kSmallBase);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The walk below starts from Trouve1, so the focus must have arrived there first.
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(form, "Trouve1"));

    // With the diagnostics selected, its button comes after the synonym group.
    const QList<QWidget*> expected = {Control<UpperCaseEdit>(form, "Trouve2"), Control<UpperCaseEdit>(form, "Trouve3"),
                                      Control<UpperCaseEdit>(form, "Trouve4"), Control<UpperCaseEdit>(form, "Trouve5"),
                                      Control<UpperCaseEdit>(form, "Trouve6"), Control<QRadioButton>(form, "RB1"),
                                      Control<QPushButton>(form, "BFind")};
    QWidget* at = Control<UpperCaseEdit>(form, "Trouve1");
    for (QWidget* next : expected) {
        // Continues from the widget that really took the focus, and the comparison follows at
        // once, so a wrong order is reported at the first stop that differs.
        at = FocusAfterTab(at);
        QCOMPARE(at, next);
    }

    // With the procedures selected, the selected button comes first and RB1 drops out.
    QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
    QVERIFY(Control<QRadioButton>(form, "RB2")->isChecked());
    // The click was made on RB2, so the walk is set back to the last edit by hand.
    Control<UpperCaseEdit>(form, "Trouve6")->setFocus();
    // RB1 is no longer checked and is skipped: the step that led from Trouve6 to RB1 now goes
    // straight to the button.
    QCOMPARE(FocusAfterTab(Control<UpperCaseEdit>(form, "Trouve6")), Control<QPushButton>(form, "BFind"));
    // The other end of the chain: RB2 stands directly before Trouve1.
    Control<QRadioButton>(form, "RB2")->setFocus();
    QCOMPARE(FocusAfterTab(Control<QRadioButton>(form, "RB2")), Control<UpperCaseEdit>(form, "Trouve1"));
}

void TestMainWindow::userPageChangeResetsProgressCommandsDoNot() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("a0"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    // The search brings the result page forward itself: its progress stays.
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
    // Neither check polls, so the search has to be finished by the time mouseClick returns.
    QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 100);

    // A click on a tab is the user's own change: the bar goes back to 0.
    QTabBar* tabs = Control<QTabWidget>(form, "PageControl1")->tabBar();
    // Tab indexes start at 0, so index 2 is the third tab, TabSheet3. The click goes to the middle
    // of its rectangle in the coordinates of the tab bar.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet3"));
    QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 0);

    // Keyboard page change too.
    form.SearchSteps()->SetProgress(40);
    // The bar was just raised to 40 because the click had already left it at 0; without that, a
    // missing reset would go unnoticed.
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Left);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
    QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 0);

    // The clear command brings the query page forward and sets the bar to 0 by itself; a search
    // (a command) brings the result page forward and keeps its progress.
    form.SearchSteps()->SetProgress(40);
    // The result page is already in front after the key press, and the bar stands at 40 again.
    // Finishing a search must leave both as they are.
    form.SearchSteps()->Finish(0);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
    QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 40);
}

void TestMainWindow::enterRunsDefaultButtonOfPageInFront() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // All three buttons carry the default flag at the same time, so the flag alone does not decide
    // what Enter does; the page in front does.
    for (QPushButton* button : {Control<QPushButton>(form, "BFind"), Control<QPushButton>(form, "affiner"),
                                Control<QPushButton>(form, "BokEdit")})
        QVERIFY(button->isDefault());

    // Query page, from inside Trouve3: the search runs.
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("cholera"));
    // The term is in Trouve1 but Enter is pressed in Trouve3, which shows that the key works from
    // an edit other than the one filled in.
    Control<UpperCaseEdit>(form, "Trouve3")->setFocus();
    QTest::keyClick(Control<UpperCaseEdit>(form, "Trouve3"), Qt::Key_Return);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
    // Only the A00 entry contains the word, so the counter reads 1. The term was typed in small
    // letters.
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("1"));

    // Result page, from the grid: "Affiner" takes the user back to the query.
    Control<ResultGridView>(form, "Grid1")->setFocus();
    // The Enter key of the number pad is a key code of its own, different from Key_Return, so this
    // step covers the second of the two.
    QTest::keyClick(Control<ResultGridView>(form, "Grid1"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet1"));
    QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 0);
    // Going back resets the progress but keeps the query, in the capitals the edit turned it into.
    // The next step relies on this, as it searches again without typing.
    QCOMPARE(Control<UpperCaseEdit>(form, "Trouve1")->text(), QStringLiteral("CHOLERA"));

    // Query page again, from a base button (not a push button): the search runs.
    Control<QRadioButton>(form, "RB1")->setFocus();
    QTest::keyClick(Control<QRadioButton>(form, "RB1"), Qt::Key_Return);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));

    // Advice page: Enter in the memo is a new line, not the default button...
    QTabBar* tabs = Control<QTabWidget>(form, "PageControl1")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet3"));
    // Counted beforehand, so the check does not depend on what the memo contains: one Enter must
    // add exactly one block.
    const int blocks = Control<QPlainTextEdit>(form, "MemoEdit")->blockCount();
    Control<QPlainTextEdit>(form, "MemoEdit")->setFocus();
    QTest::keyClick(Control<QPlainTextEdit>(form, "MemoEdit"), Qt::Key_Return);
    QCOMPARE(Control<QPlainTextEdit>(form, "MemoEdit")->blockCount(), blocks + 1);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet3"));
    // ...elsewhere on the page it is "Ok", which goes back to the query page.
    form.SearchSteps()->SetProgress(30);
    // With the focus on the tab bar the memo cannot take the key. The progress was raised to 30 so
    // that its return to 0 can be seen.
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Return);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet1"));
    QCOMPARE(Control<QProgressBar>(form, "PGBar1")->value(), 0);
}

void TestMainWindow::shortcutCtrlQClosesWindow() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Sent to the edit holding the focus rather than to the form, so the shortcut has to work
    // while the user is typing.
    QTest::keyClick(Control<UpperCaseEdit>(form, "Trouve1"), Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(!form.ApplicationEnding());  // an ordinary end, not the missing-file end
}

void TestMainWindow::missingDiagnosticsBaseAtCreation() {
    WorkFolder folder;
    WorkFolder::WriteBase("CDAM97.CSV", kSmallBase);  // only the other base
    // Must exist before the form, because the message is raised inside the constructor.
    talvane::MessageBox::Recorder boxes;
    TForm1 form;
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Talvane"));
    QCOMPARE(boxes.Boxes()[0].text, QString::fromUtf8(kCannotOpenText));
    QVERIFY(boxes.Boxes()[0].details.contains(QStringLiteral("Fichier : CIM97.CSV")));
    // The details name the current directory, which is where the base was looked for.
    QVERIFY(boxes.Boxes()[0].details.contains(QStringLiteral("Dossier : ") + QDir::currentPath()));
    // No window is on screen yet for the box to stand over.
    QVERIFY(!boxes.Boxes()[0].overWindow);
    // A constructor has no status to return, so the failed start is told through this flag; the
    // form exists but stays hidden.
    QVERIFY(form.ApplicationEnding());
    QVERIFY(!form.isVisible());
    QVERIFY(!QFile::exists(QStringLiteral("OUT.CSV")));
}

void TestMainWindow::startWithoutBaseReturnsNonZeroBeforeAnyWindow() {
    WorkFolder folder;
    talvane::MessageBox::Recorder boxes;
    // Nothing here schedules an end of the event loop, so RunTalvane has to return by itself once
    // the base is found missing.
    const int status = RunTalvane(*qApp);
    QCOMPARE(status, 1);
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QCOMPARE(boxes.Boxes()[0].text, QString::fromUtf8(kCannotOpenText));
    QVERIFY(!boxes.Boxes()[0].overWindow);
    // The global pointer must not be left pointing to a form after the run.
    QCOMPARE(Form1, nullptr);
    // QDir() stands for the current directory. No base was written in this test, so a file found
    // here could only come from the start itself.
    QVERIFY(QDir().entryList(QDir::Files).isEmpty());  // nothing written
}

void TestMainWindow::startAndQuitRunsTheEventLoop() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    bool checked = false;
    // Queued before the run, it fires once the event loop is turning. The reference to checked
    // stays valid because RunTalvane returns before this function does.
    QTimer::singleShot(0, [&checked] {
        QVERIFY(Form1 != nullptr && Form1->isVisible());
        QVERIFY(FAbout != nullptr && !FAbout->isVisible());
        QVERIFY(FhlpQR != nullptr && !FhlpQR->isVisible());
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Talvane"));
        QVERIFY(!QApplication::windowIcon().isNull());
        // Qt's own texts speak French.
        QCOMPARE(QMessageBox().button(QMessageBox::Cancel) == nullptr, true);
        // translate() hands back the source text when no translator knows it, so "Cancel" would
        // come out if the French texts were not installed.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
        // Set after the checks, since a failed one leaves the lambda early and the flag then stays
        // false.
        checked = true;
        Form1->Quitter1Click();
    });
    // Blocks until the quit command in the lambda ends the loop; 0 marks an ordinary end, against
    // the 1 of a start without a base.
    QCOMPARE(RunTalvane(*qApp), 0);
    QVERIFY(checked);
    QCOMPARE(Form1, nullptr);
}

void TestMainWindow::noPreviousAnswersDuringRunKeepsTheEventLoop() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kSmallBase);
    talvane::MessageBox::Recorder boxes;
    bool stillRunning = false;
    QTimer::singleShot(0, [&] {
        // Previous answers before any search: there is no "OUT.CSV".
        QTest::mouseClick(Control<QRadioButton>(*Form1, "RB3"), Qt::LeftButton);
        QTest::keyClicks(Control<UpperCaseEdit>(*Form1, "Trouve1"), QStringLiteral("A"));
        QTest::mouseClick(Control<QPushButton>(*Form1, "BFind"), Qt::LeftButton);
        // The look at the window waits for another turn of the event loop. Had the click asked the
        // application to quit, the loop could end first and stillRunning would keep its false.
        QTimer::singleShot(0, [&] {
            // Stored rather than checked on the spot: a failing QVERIFY would return from the
            // lambda before the quit command below.
            stillRunning = Form1 != nullptr && Form1->isVisible();
            if (Form1 != nullptr) Form1->Quitter1Click();
        });
    });
    // The message about missing answers is not a failed start, so the status is still 0.
    QCOMPARE(RunTalvane(*qApp), 0);
    QVERIFY(stillRunning);
    // Exactly one box: the search reports the missing answers once and adds no second message.
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Talvane"));
    QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("Il n'y a pas encore de réponses déjà affichées."));
}

// Supplies main() with the application object that qApp refers to in the RunTalvane tests. The
// include after it is needed because a class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
