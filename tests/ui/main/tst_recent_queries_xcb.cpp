// The recent searches from the X server's own keyboard and pointer (xdotool): the list dropped
// down by Alt+Down under a query field, chosen with the arrows and Enter or with a click, closed by
// Escape; the submenu « Fichier > Recherches récentes » reached by F10 and its letter or by the
// pointer; « Effacer la liste »; and a completion list that keeps Alt+Down for itself.

#include <QCompleter>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QStringListModel>

#include <memory>

#include "RecentQueries.h"
#include "RecentQueriesPopup.h"
#include "WindowSettings.h"
#include "XcbTestSupport.h"

namespace {

// FRACTURE with COL finds only the second line, hence the "1 réponse" of kOlder.
const std::vector<std::string> kDiagnostics = {"S72;FRACTURE DU FEMUR", "S720;FRACTURE DU COL DU FEMUR", "A00;CHOLERA"};
// Two lines contain HERNIE, hence the "2 réponses" of kNewest.
const std::vector<std::string> kProcedures = {"NBCA005;OSTEOSYNTHESE DE FRACTURE DU COL DU FEMUR",
                                              "DI119;CURE DE HERNIE INGUINALE", "DI120;CURE DE HERNIE CRURALE"};

// Labels of the two searches made by TwoSearches(), the same in the menu and in the dropped list.
// "Newest" and "older" hold until a test searches again; altDownListsChoosesAndCloses() does, and
// then expects them the other way round.
const QString kNewest = QString::fromUtf8("HERNIE — Actes — 2 réponses");
const QString kOlder = QString::fromUtf8("FRACTURE / COL — Diagnostics — 1 réponse");

// Keys pressed on the X server's keyboard, in xdotool's names ("alt+Down", "Return", "F10").
bool Keys(const QStringList& keys) { return Xdo(QStringList{QStringLiteral("key")} + keys); }
// The delay spaces the keystrokes twenty milliseconds apart.
bool Type(const QString& text) {
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

// Looks the list up among the form's children and gives null when there is none.
RecentQueriesPopup* Popup(TForm1& form) { return form.findChild<RecentQueriesPopup*>(); }

QStringList Rows(const QListWidget& list) {
    QStringList rows;
    for (int i = 0; i < list.count(); ++i) rows << list.item(i)->text();
    return rows;
}

// Reads the menu as it stands, without refreshing it, so the tests call it once the menu has been
// opened by key or pointer.
QStringList Entries(const QMenu& menu) {
    QStringList entries;
    for (const QAction* action : menu.actions())
        entries << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return entries;
}

QStringList Fields(TForm1& form) {
    QStringList fields;
    for (const char* name : {"Trouve1", "Trouve2", "Trouve3", "Trouve4", "Trouve5", "Trouve6"})
        fields << Control<UpperCaseEdit>(form, name)->text();
    return fields;
}

QWidget* CurrentPage(TForm1& form) { return Control<QTabWidget>(form, "PageControl1")->currentWidget(); }

}  // namespace

// Input goes out through xdotool to the X server and comes back to the window as ordinary events,
// some time after the helper has returned. That is why nearly every key or click is followed by a
// QTRY check: it runs the event loop until the effect shows, and only then may the next input be
// sent.
class TestRecentQueriesXcb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void altDownListsChoosesAndCloses();
    void aClickChooses();
    void theMenuByKeys();
    void theMenuByPointer();
    void completionKeepsAltDown();

private:
    // Two searches typed as a user types them, from a click in Trouve1: FRACTURE and COL over the
    // diagnostics, then HERNIE over the procedures; then Effacer, which leaves the fields empty
    // and the procedures selected.
    void TwoSearches(TForm1& form);

    // Held by pointer so that init() can make a new folder for each test and cleanup() can drop
    // it.
    std::unique_ptr<WorkFolder> folder_;
};

// Qt Test runs this once before the tests, and a failure reported here keeps them from running.
void TestRecentQueriesXcb::initTestCase() { VerifyPlatform(); }

// Each test in a fresh working folder, with no recent search.
void TestRecentQueriesXcb::init() {
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    WorkFolder::WriteBase("CDAM97.CSV", kProcedures);
    QSettings settings = WindowSettings();
    RecentQueries().Save(settings);
}

// Runs after a failed test too. A test that stopped halfway can leave a popup open with the
// keyboard and pointer grabbed, so every popup is closed before the folder goes.
void TestRecentQueriesXcb::cleanup() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    folder_.reset();
}

// A failed check returns from this helper only: the test is marked as failed, but its caller goes
// on to its next line.
void TestRecentQueriesXcb::TwoSearches(TForm1& form) {
    QVERIFY(ClickWithPointer(Control<UpperCaseEdit>(form, "Trouve1")));
    // Typing before the focus has arrived would send the letters elsewhere.
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(form, "Trouve1"));
    QVERIFY(Type(QStringLiteral("fracture")));
    QVERIFY(Keys({QStringLiteral("Tab")}));
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(form, "Trouve2"));
    QVERIFY(Type(QStringLiteral("col")));
    QVERIFY(Keys({QStringLiteral("Return")}));
    // The change to the answers page is the sign that the search has ended, so the count is read
    // only after it.
    QTRY_COMPARE(CurrentPage(form), Control<QWidget>(form, "TabSheet2"));
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("1"));
    // Alt+E empties the fields and brings the focus back to Trouve1, ready for the second search.
    QVERIFY(Keys({QStringLiteral("alt+e")}));
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(form, "Trouve1"));
    QVERIFY(Type(QStringLiteral("hernie")));
    // Alt+A selects the procedures after the word is typed; Enter must then search with that base.
    QVERIFY(Keys({QStringLiteral("alt+a")}));
    QTRY_VERIFY(Control<QRadioButton>(form, "RB2")->isChecked());
    QVERIFY(Keys({QStringLiteral("Return")}));
    QTRY_COMPARE(CurrentPage(form), Control<QWidget>(form, "TabSheet2"));
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("2"));
    QVERIFY(Keys({QStringLiteral("alt+e")}));
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(form, "Trouve1"));
    // The callers build on this state: empty fields make any later choice visible, and RB2 stays
    // selected.
    QCOMPARE(Fields(form), QStringList(6, QString()));
}

void TestRecentQueriesXcb::altDownListsChoosesAndCloses() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    TwoSearches(*form);
    RecentQueriesPopup* popup = Popup(*form);
    QVERIFY(popup != nullptr);

    // Newest first, the newest highlighted, right under Trouve1.
    QVERIFY(Keys({QStringLiteral("alt+Down")}));
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), popup);
    QCOMPARE(Rows(*popup), (QStringList{kNewest, kOlder}));
    QCOMPARE(popup->currentRow(), 0);
    auto* trouve1 = Control<UpperCaseEdit>(*form, "Trouve1");
    // The point (0, height) is the first one below the field at its left edge, so the list must
    // touch the field without covering it.
    QCOMPARE(popup->geometry().topLeft(), trouve1->mapToGlobal(QPoint(0, trouve1->height())));

    // Escape closes it and changes nothing.
    QVERIFY(Keys({QStringLiteral("Escape")}));
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(Fields(*form), QStringList(6, QString()));
    // The highlighted entry is a search over the procedures and RB2 was selected already, so it is
    // the empty fields above that prove nothing was chosen.
    QVERIFY(Control<QRadioButton>(*form, "RB2")->isChecked());
    QTRY_COMPARE(QApplication::focusWidget(), trouve1);
    // So do Alt+Up and Alt+Down again, as in a combo box.
    for (const char* closing : {"alt+Up", "alt+Down"}) {
        // Each round opens the list anew. The second closes it with the very keys that opened it,
        // which must not open it again at once.
        QVERIFY(Keys({QStringLiteral("alt+Down")}));
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(Keys({QString::fromLatin1(closing)}));
        QTRY_VERIFY(!popup->isVisible());
    }
    QCOMPARE(Fields(*form), QStringList(6, QString()));

    // Down and Enter choose the older search: its fields, its base counted, no search.
    const QByteArray answers = WorkFolder::ReadBytes("OUT.CSV");
    QVERIFY(Keys({QStringLiteral("alt+Down")}));
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(Keys({QStringLiteral("Down")}));
    // The newest entry starts highlighted, so one Down reaches the older one. Enter is sent only
    // once the highlight has moved.
    QTRY_COMPARE(popup->currentRow(), 1);
    QVERIFY(Keys({QStringLiteral("Return")}));
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(Fields(*form), (QStringList{"FRACTURE", "COL", "", "", "", ""}));
    QVERIFY(Control<QRadioButton>(*form, "RB1")->isChecked());
    QCOMPARE(form->State().CurrentSourceFile, std::string("CIM97.CSV"));
    // Both bases have three lines in this test, so the file name checked above is what tells them
    // apart.
    QCOMPARE(form->State().BaseLineCount, static_cast<int>(kDiagnostics.size()));
    QCOMPARE(CurrentPage(*form), Control<QWidget>(*form, "TabSheet1"));
    QTRY_COMPARE(QApplication::focusWidget(), trouve1);
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), answers);

    // Enter searches it again, and it comes first.
    QVERIFY(Keys({QStringLiteral("Return")}));
    QTRY_COMPARE(CurrentPage(*form), Control<QWidget>(*form, "TabSheet2"));
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QStringLiteral("1"));
    QVERIFY(Keys({QStringLiteral("alt+r")}));
    QTRY_COMPARE(QApplication::focusWidget(), trouve1);

    // From the synonym's field: under that field, the same list.
    auto* trouve4 = Control<UpperCaseEdit>(*form, "Trouve4");
    QVERIFY(ClickWithPointer(trouve4));
    QTRY_COMPARE(QApplication::focusWidget(), trouve4);
    QVERIFY(Keys({QStringLiteral("alt+Down")}));
    QTRY_VERIFY(popup->isVisible());
    // The search run again has moved to the front and is not listed twice, so the two labels have
    // changed places.
    QCOMPARE(Rows(*popup), (QStringList{kOlder, kNewest}));
    // The list opens under the field that has the focus, not always under Trouve1.
    QCOMPARE(popup->geometry().topLeft(), trouve4->mapToGlobal(QPoint(0, trouve4->height())));
    QVERIFY(Keys({QStringLiteral("Escape")}));
    QTRY_VERIFY(!popup->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), trouve4);
}

void TestRecentQueriesXcb::aClickChooses() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    TwoSearches(*form);
    RecentQueriesPopup* popup = Popup(*form);
    QVERIFY(Keys({QStringLiteral("alt+Down")}));
    QTRY_VERIFY(popup->isVisible());
    // visualItemRect() gives viewport coordinates, so the click is aimed at the viewport; measured
    // from the list itself, it would be off by the frame.
    QVERIFY(ClickWithPointer(popup->viewport(), popup->visualItemRect(popup->item(1)).center()));
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(Fields(*form), (QStringList{"FRACTURE", "COL", "", "", "", ""}));
    QVERIFY(Control<QRadioButton>(*form, "RB1")->isChecked());

    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));
    QVERIFY(Keys({QStringLiteral("alt+Down")}));
    QTRY_VERIFY(popup->isVisible());
    // The first choice ran no search, so the order has not changed and row 0 is still HERNIE.
    QVERIFY(ClickWithPointer(popup->viewport(), popup->visualItemRect(popup->item(0)).center()));
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(Fields(*form), (QStringList{"HERNIE", "", "", "", "", ""}));
    QVERIFY(Control<QRadioButton>(*form, "RB2")->isChecked());
    QCOMPARE(form->State().CurrentSourceFile, std::string("CDAM97.CSV"));
    QCOMPARE(CurrentPage(*form), Control<QWidget>(*form, "TabSheet1"));
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));

    // A click elsewhere closes it and chooses nothing.
    Control<UpperCaseEdit>(*form, "Trouve1")->clear();
    QVERIFY(Keys({QStringLiteral("alt+Down")}));
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(ClickWithPointer(Control<QWidget>(*form, "TabSheet1"), QPoint(5, 5)));
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(Fields(*form), QStringList(6, QString()));
}

void TestRecentQueriesXcb::theMenuByKeys() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    auto* menu = Control<QMenu>(*form, "RecherchesRecentes1");

    // Nothing searched yet.
    QVERIFY(Keys({QStringLiteral("F10"), QStringLiteral("t")}));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(Entries(*menu), (QStringList{QString::fromUtf8("Aucune recherche récente"), "---", "&Effacer la liste"}));
    // Entry 0 is the notice and entry 2 the command; the separator between them is entry 1.
    QVERIFY(!menu->actions()[0]->isEnabled());
    QVERIFY(!menu->actions()[2]->isEnabled());
    // One Escape for each open menu: the submenu, then Fichier.
    QVERIFY(Keys({QStringLiteral("Escape"), QStringLiteral("Escape")}));
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    TwoSearches(*form);
    QVERIFY(Keys({QStringLiteral("F10"), QStringLiteral("t")}));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(Entries(*menu), (QStringList{kNewest, kOlder, "---", "&Effacer la liste"}));
    // Down moves on from the highlighted entry, so the first must be active before it is sent;
    // only then does Down land on the older search.
    QTRY_COMPARE(menu->activeAction(), menu->actions()[0]);
    QVERIFY(Keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(Fields(*form), (QStringList{"FRACTURE", "COL", "", "", "", ""}));
    QVERIFY(Control<QRadioButton>(*form, "RB1")->isChecked());
    QCOMPARE(CurrentPage(*form), Control<QWidget>(*form, "TabSheet1"));
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));

    // Its letter forgets the list, asking nothing; the fields stay.
    QVERIFY(Keys({QStringLiteral("F10"), QStringLiteral("t")}));
    QTRY_VERIFY(menu->isVisible());
    // The letter marked by the ampersand in "&Effacer la liste".
    QVERIFY(Keys({QStringLiteral("e")}));
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    {
        QSettings settings = WindowSettings();
        QVERIFY(RecentQueries::Load(settings).IsEmpty());
    }
    QCOMPARE(Fields(*form), (QStringList{"FRACTURE", "COL", "", "", "", ""}));
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));
    // With nothing to list, Alt+Down still opens the popup, with the notice as its only row. Enter
    // on that row must close it and leave the fields as they are.
    QVERIFY(Keys({QStringLiteral("alt+Down")}));
    RecentQueriesPopup* popup = Popup(*form);
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(Rows(*popup), QStringList{QString::fromUtf8("Aucune recherche récente")});
    QVERIFY(Keys({QStringLiteral("Return")}));
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(Fields(*form), (QStringList{"FRACTURE", "COL", "", "", "", ""}));
}

void TestRecentQueriesXcb::theMenuByPointer() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    TwoSearches(*form);
    auto* bar = Control<QMenuBar>(*form, "MainMenu1");
    auto* file = Control<QMenu>(*form, "Fichier1");
    auto* menu = Control<QMenu>(*form, "RecherchesRecentes1");
    // Takes the pointer's way in: a click on Fichier in the bar, then one on the submenu's own
    // entry, each waiting for its menu to show. Choosing an entry closes both menus, so this is
    // called again before each later step.
    const auto openSubmenu = [&] {
        QVERIFY(ClickWithPointer(bar, bar->actionGeometry(file->menuAction()).center()));
        QTRY_VERIFY(file->isVisible());
        QVERIFY(ClickWithPointer(file, file->actionGeometry(menu->menuAction()).center()));
        QTRY_VERIFY(menu->isVisible());
    };
    openSubmenu();
    QCOMPARE(Entries(*menu), (QStringList{kNewest, kOlder, "---", "&Effacer la liste"}));
    // Entry 1 is the older search; the newest is entry 0.
    QVERIFY(ClickWithPointer(menu, menu->actionGeometry(menu->actions()[1]).center()));
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(Fields(*form), (QStringList{"FRACTURE", "COL", "", "", "", ""}));
    QVERIFY(Control<QRadioButton>(*form, "RB1")->isChecked());
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));

    openSubmenu();
    QVERIFY(ClickWithPointer(menu, menu->actionGeometry(menu->actions().last()).center()));
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    openSubmenu();
    // The menu opened after forgetting must already show the notice, with its command disabled.
    QCOMPARE(Entries(*menu), (QStringList{QString::fromUtf8("Aucune recherche récente"), "---", "&Effacer la liste"}));
    QVERIFY(!menu->actions().last()->isEnabled());
}

// A completion list open under the field (as a QCompleter pops it up while typing) keeps Alt+Down:
// the recent searches do not open over it.
void TestRecentQueriesXcb::completionKeepsAltDown() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    TwoSearches(*form);
    auto* trouve1 = Control<UpperCaseEdit>(*form, "Trouve1");
    // The field is the completer's parent, so the completer cannot outlive it.
    auto* completer = new QCompleter(new QStringListModel({"FRACAS", "FRACTURE"}), trouve1);
    trouve1->setCompleter(completer);
    // TwoSearches() left Trouve1 focused and empty, so the field holds just FRA, in capitals,
    // which begins both words.
    QVERIFY(Type(QStringLiteral("fra")));
    QTRY_VERIFY(completer->popup()->isVisible());
    QVERIFY(Keys({QStringLiteral("alt+Down")}));
    // The move to the first completion shows that the completion list received the key, which the
    // closed recent list alone would not prove.
    QTRY_COMPARE(completer->popup()->currentIndex().row(), 0);
    QVERIFY(!Popup(*form)->isVisible());
    QVERIFY(Keys({QStringLiteral("Escape")}));
    QTRY_VERIFY(!completer->popup()->isVisible());
    // Closed, Alt+Down is the recent searches' again.
    QVERIFY(Keys({QStringLiteral("alt+Down")}));
    QTRY_VERIFY(Popup(*form)->isVisible());
    // The letters typed meanwhile were never searched, so the list still holds the same two
    // entries.
    QCOMPARE(Rows(*Popup(*form)), (QStringList{kNewest, kOlder}));
    trouve1->setCompleter(nullptr);
}

// Widgets need a full QApplication, which this macro creates; the platform it runs on is checked
// in initTestCase().
QTEST_MAIN(TestRecentQueriesXcb)
#include "tst_recent_queries_xcb.moc"
