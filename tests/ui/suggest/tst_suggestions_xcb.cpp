// The window's help as a desktop delivers pointer and keys (the X server's own, through xdotool,
// or the platform's): an offer after nothing found clicked or reached by Tab and its access key,
// the completion list driven by real keys, the sub-codes link clicked; and where the offers and
// the category line stand at 640 x 450 and maximised, clear of the grid, the counter and the rest.

#include <QLabel>
#include <QWindow>

#include <memory>

#include "SuggestTestSupport.h"
#include "WindowSettings.h"
#include "XcbTestSupport.h"

namespace {

// Returns void because the QTRY macro leaves with a bare return on failure. Both flags must be
// down before a test reads the offers or types a word to complete.
void Settle(TForm1& form) { QTRY_VERIFY(!form.Suggestions()->Working() && !form.Suggestions()->Building()); }

// Calls the search directly instead of clicking its button, since the real pointer and keys are
// kept for the help under test. Fields beyond the list are emptied, so successive searches in one
// window don't mix.
void Search(TForm1& form, const QStringList& fields) {
    const auto edits = Fields(form);
    for (int i = 0; i < 6; ++i) edits[i]->setText(i < fields.size() ? fields[i] : QString());
    form.BFindClick();
    Settle(form);
}

// Both widgets must be in the same window, because mapTo() needs a common ancestor. Neighbours
// that only touch don't count: a widget 10 pixels wide at x = 0 covers 0 to 9 and does not meet
// one starting at 10.
bool Overlap(const QWidget* a, const QWidget* b) {
    const QWidget* page = a->window();
    return QRect(a->mapTo(page, QPoint(0, 0)), a->size()).intersects(QRect(b->mapTo(page, QPoint(0, 0)), b->size()));
}

// The help's controls on show clear of every described control of the result page but the
// full-label panel they stand over, and inside that panel's box.
void VerifyPlaces(TForm1& form) {
    const auto* fullLabel = Control<HighlightLabel>(form, "RTextLong");
    const QRect box(fullLabel->mapTo(&form, QPoint(0, 0)), fullLabel->size());
    QList<QWidget*> help{Control<QLabel>(form, "SuggestionLead"), Control<QWidget>(form, "CodePlace")};
    for (QPushButton* button : form.Suggestions()->Bar()->Buttons()) help << button;
    for (QWidget* control : help) {
        if (!control->isVisible()) continue;
        QVERIFY2(box.contains(QRect(control->mapTo(&form, QPoint(0, 0)), control->size())),
                 qPrintable(control->objectName()));
        // Each name must belong to a widget of the window, since Overlap() uses the pointer
        // without testing it. Renaming one of these controls means changing it here too.
        for (const char* name : {"Grid1", "Compteur", "Label1", "Image9", "CCode", "ExcluTxt", "affiner"})
            QVERIFY2(!Overlap(control, form.findChild<QWidget*>(QLatin1String(name))),
                     qPrintable(control->objectName() + QStringLiteral(" over ") + QLatin1String(name)));
        // The hint counts only while it is visible, and it is compared with the offers and their
        // lead but not with the category line.
        if (form.AccentHint->isVisible() && control->objectName() != QLatin1String("CodePlace"))
            QVERIFY2(!Overlap(control, form.AccentHint), qPrintable(control->objectName()));
    }
}

}  // namespace

class TestSuggestionsXcb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void offerClickedWithThePointer_data();
    void offerClickedWithThePointer();
    void offerReachedByKeys();
    void completionWithRealKeys_data();
    void completionWithRealKeys();
    void completionClosedAndEnterSearches();
    void wholeWordTypedThenTab();
    void subCodesLinkClicked();
    void placesAtBothSizes_data();
    void placesAtBothSizes();

private:
    // Made afresh by init() and dropped by cleanup() for every row. The window is a local of the
    // test function, so it is gone before cleanup() removes the folder under it.
    std::unique_ptr<WorkFolder> folder_;
};

void TestSuggestionsXcb::initTestCase() { VerifyPlatform(); }

void TestSuggestionsXcb::init() {
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    WorkFolder::WriteBase("CDAM97.CSV", kProcedures);
    // Settings outlast the window that wrote them. What an earlier row stored here is dropped so
    // that each window opens in its default state, which the 640 x 450 row of placesAtBothSizes()
    // counts on.
    talvane::WindowSettings().remove(QStringLiteral("fenetre"));
}

void TestSuggestionsXcb::cleanup() { folder_.reset(); }

void TestSuggestionsXcb::offerClickedWithThePointer_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("S72.0") << QStringList{"S72.0"} << "S720" << QStringList{"S720", "S7200"};
    QTest::newRow("FRACTRUE") << QStringList{"FRACTRUE"} << "FRACTURE"
                              << QStringList{"S72", "S720", "S7200", "S721", "S82"};
    QTest::newRow("FRACTURE and FEMMUR") << QStringList{"FRACTURE", "FEMMUR"} << "FRACTURE / FEMUR"
                                         << QStringList{"S72", "S720", "S7200"};
    QTest::newRow("AVC") << QStringList{"AVC"} << "ACCIDENT / VASCULAIRE / CEREBRAL" << QStringList{"I64"};
}

void TestSuggestionsXcb::offerClickedWithThePointer() {
    QFETCH(QStringList, fields);
    QFETCH(QString, first);
    QFETCH(QStringList, found);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Settle(*form);
    Search(*form, fields);
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QStringLiteral("0"));
    QTRY_VERIFY(Offer(*form, 1)->isVisible());
    // value(0) gives an empty string when there is no offer, so the comparison fails with a
    // message where front() would be undefined.
    QCOMPARE(OfferedQueries(*form).value(0), first);
    // Has to come before the click: choosing the offer hides the bar, and hidden controls are not
    // checked.
    VerifyPlaces(*form);
    QVERIFY(ClickWithPointer(Offer(*form, 1)));
    // The click travels through the platform and comes back as an event later, so the result is
    // waited for and not read at once.
    QTRY_COMPARE(ShownCodes(*form), found);
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QString::number(found.size()));
    QVERIFY(!Offer(*form, 1)->isVisible());
    QVERIFY(!Control<QLabel>(*form, "SuggestionLead")->isVisible());
}

void TestSuggestionsXcb::offerReachedByKeys() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Settle(*form);
    Search(*form, {"FRACTURE", "FEMMUR"});
    QTRY_VERIFY(Offer(*form, 1)->isVisible());
    // Tab walks from the grid to the first offer; Enter presses it.
    Control<ResultGridView>(*form, "Grid1")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Control<ResultGridView>(*form, "Grid1"));
    // Ten steps at most, so that a broken tab order ends in the failed comparison below and not in
    // an endless loop. The keys go to the window, which passes them to whatever has the focus.
    for (int i = 0; i < 10 && QApplication::focusWidget() != Offer(*form, 1); ++i) Press(form.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Offer(*form, 1));
    Press(form.get(), Qt::Key_Return);
    QTRY_COMPARE(ShownCodes(*form), (QStringList{"S72", "S720", "S7200"}));
    QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));

    // Its access key, from the X server's keyboard.
    Search(*form, {"FRACTRUE"});
    QTRY_VERIFY(Offer(*form, 1)->isVisible());
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("alt+1")}));
    QTRY_COMPARE(ShownCodes(*form).size(), 5);
    QCOMPARE(Control<UpperCaseEdit>(*form, "Trouve1")->text(), QStringLiteral("FRACTURE"));
}

void TestSuggestionsXcb::completionWithRealKeys_data() {
    QTest::addColumn<QString>("take");
    // The values are key names as xdotool spells them, since they are handed to it unchanged after
    // "Down".
    QTest::newRow("Down, Return") << "Return";
    QTest::newRow("Down, Tab") << "Tab";
}

void TestSuggestionsXcb::completionWithRealKeys() {
    QFETCH(QString, take);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Settle(*form);
    UpperCaseEdit* field = Control<UpperCaseEdit>(*form, "Trouve1");
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("col frac")}));
    // Waits for the last letter before looking at the list. Otherwise a list belonging to a
    // half-typed word could be the one examined.
    QTRY_COMPARE(field->text(), QStringLiteral("COL FRAC"));
    QTRY_VERIFY(CompletionShown(field));
    QCOMPARE(CompletionEntries(field).value(0), QStringLiteral("FRACTURE  (5)"));
    // The field keeps the focus while the list is up.
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Down"), take}));
    QTRY_VERIFY(!CompletionShown(field));
    // Only the word being typed is replaced: COL stays, FRAC becomes FRACTURE. No space is added
    // after it, which is why the typing below starts with one.
    QCOMPARE(field->text(), QStringLiteral("COL FRACTURE"));
    // Taking the word started no search, and the focus stays in the field.
    QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet1"));
    // The counter is still empty and not "0": a search that finds nothing writes 0, so an empty
    // text means none has run.
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QString());
    QCOMPARE(QApplication::focusWidget(), field);
    // Typing goes on into the field.
    QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral(" du")}));
    QTRY_COMPARE(field->text(), QStringLiteral("COL FRACTURE DU"));
}

void TestSuggestionsXcb::completionClosedAndEnterSearches() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Settle(*form);
    UpperCaseEdit* field = Control<UpperCaseEdit>(*form, "Trouve1");
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("frac")}));
    QTRY_VERIFY(CompletionShown(field));
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY(!CompletionShown(field));
    // Escape gives up the list and nothing else: the typed letters stay and the search page
    // remains in front.
    QCOMPARE(field->text(), QStringLiteral("FRAC"));
    QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet1"));
    // No list: Enter searches as ever.
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QStringLiteral("5"));

    // A list up, nothing highlighted in it: Enter closes it and searches what was typed.
    Control<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Control<QWidget>(*form, "TabSheet1"));
    // xdotool types into whatever has the focus, so the field must have it back before the next
    // letters are sent.
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->clear();
    QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("hem")}));
    QTRY_VERIFY(CompletionShown(field));
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QVERIFY(!CompletionShown(field));
    // Had Enter taken an entry, the field would hold a whole word. HEM as typed finds both I61 and
    // I64.
    QCOMPARE(field->text(), QStringLiteral("HEM"));
    QCOMPARE(ShownCodes(*form), (QStringList{"I61", "I64"}));
}

// A word typed whole leaves no list behind: Tab goes on to the next field and typing follows it.
void TestSuggestionsXcb::wholeWordTypedThenTab() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Settle(*form);
    UpperCaseEdit* field = Control<UpperCaseEdit>(*form, "Trouve1");
    QTRY_COMPARE(QApplication::focusWidget(), field);
    // The third letter may bring up a list, and the finished word must take it away again. The 20
    // milliseconds between keys let the window handle each letter in turn, as with a person
    // typing.
    QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("jambe")}));
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Tab")}));
    // Must be settled before more is typed, or the first letters of "col" could still land in the
    // field being left.
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve2"));
    QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("col")}));
    QTRY_COMPARE(Control<UpperCaseEdit>(*form, "Trouve2")->text(), QStringLiteral("COL"));
    QCOMPARE(field->text(), QStringLiteral("JAMBE"));
    QVERIFY(!CompletionShown(field));
}

void TestSuggestionsXcb::subCodesLinkClicked() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Settle(*form);
    Search(*form, {"FEMUR"});
    auto* grid = Control<ResultGridView>(*form, "Grid1");
    QVERIFY(ClickWithPointer(grid->viewport(), grid->visualRect(form->GridModel()->index(1, 2)).center()));
    // The code shown is waited for first, as the sign that the click has arrived. Until then the
    // category line could still be that of another row.
    QTRY_COMPARE(Control<QLabel>(*form, "CCode")->text(), QStringLiteral("S720"));
    QTRY_VERIFY(Control<QLabel>(*form, "CodeCategory")->isVisible());
    QCOMPARE(Control<QLabel>(*form, "CodeCategory")->text(), QStringLiteral("S72 — fracture du femur"));
    QCOMPARE(Control<HighlightLabel>(*form, "RTextLong")->text(), QStringLiteral("fracture du col du femur"));
    VerifyPlaces(*form);

    QVERIFY(ClickWithPointer(grid->viewport(), grid->visualRect(form->GridModel()->index(0, 2)).center()));
    QTRY_COMPARE(Control<QLabel>(*form, "CCode")->text(), QStringLiteral("S72"));
    QPushButton* link = Control<QPushButton>(*form, "SubCodesLink");
    QTRY_VERIFY(link->isVisible());
    QCOMPARE(link->text(), QStringLiteral("&voir les 3 sous-codes"));
    VerifyPlaces(*form);
    QVERIFY(ClickWithPointer(link));
    // FEMUR alone listed three codes. S721 comes in because the link searches for the code S72 and
    // not for the word.
    QTRY_COMPARE(ShownCodes(*form), (QStringList{"S72", "S720", "S7200", "S721"}));
    QCOMPARE(FieldTexts(*form), (QStringList{"S72", "", "", "", "", ""}));
}

void TestSuggestionsXcb::placesAtBothSizes_data() {
    QTest::addColumn<bool>("maximise");
    QTest::newRow("640 x 450") << false;
    QTest::newRow("maximised") << true;
}

void TestSuggestionsXcb::placesAtBothSizes() {
    QFETCH(bool, maximise);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    if (maximise) {
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        // The maximised state can be reported before the new size arrives, so the width is awaited
        // too. This row therefore needs a screen more than 1000 pixels wide.
        QTRY_VERIFY(form->width() > 1000);
    } else {
        // frameGeometry() includes the window manager's frame, so 640 x 450 is the outer size. It
        // is retried because the frame's size is known only some time after the window is shown.
        QTRY_COMPARE(form->frameGeometry().size(), QSize(640, 450));
    }
    Settle(*form);
    // With the accent hint on the second row, and without it.
    for (const QString& term : {QStringLiteral("FÉMMUR"), QStringLiteral("AVC"), QStringLiteral("FRACTRUE")}) {
        Search(*form, {term});
        QTRY_VERIFY(Offer(*form, 1)->isVisible());
        VerifyPlaces(*form);
    }
    QCOMPARE(form->AccentHint->isVisible(), false);
    Search(*form, {QStringLiteral("FÉMMUR")});
    QVERIFY(form->AccentHint->isVisible());
    // The category line and the subdivision's mark side by side or on two rows, inside the panel.
    Search(*form, {"COL"});
    auto* grid = Control<ResultGridView>(*form, "Grid1");
    QVERIFY(ClickWithPointer(grid->viewport(), grid->visualRect(form->GridModel()->index(0, 2)).center()));
    QTRY_VERIFY(Control<QPushButton>(*form, "SubCodesLink")->isVisible());
    QVERIFY(Control<QLabel>(*form, "CodeCategory")->isVisible());
    VerifyPlaces(*form);
}

QTEST_MAIN(TestSuggestionsXcb)
#include "tst_suggestions_xcb.moc"
