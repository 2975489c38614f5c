// The window's help around its exact search, offscreen: the queries offered after a search that
// found nothing and what choosing one runs, when they go away, the completion list's words and
// counts, and the selected code's category line with its link to the sub-codes.
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>

#include <memory>

#include "RecentFolders.h"

#include "SuggestTestSupport.h"

namespace {

// Each call opens the same store, so what init() clears and offersGoAway() saves is one set of
// values. QSettings can't be copied, but returning the temporary directly needs no copy.
QSettings Settings() { return QSettings(QStringLiteral("talvane"), QStringLiteral("talvane")); }

// One window over a folder holding both bases. The tests build it as a local, so the window and
// its folder go when the test function returns, even when a failed check ends it early.
struct Fixture {
    explicit Fixture(const std::vector<std::string>& diagnostics = kDiagnostics) {
        WorkFolder::WriteBase("CIM97.CSV", diagnostics);
        WorkFolder::WriteBase("CDAM97.CSV", kProcedures);
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The bases are read for the help while Building() is true. Waiting here means a test may
        // type or search at once without racing that work.
        QTRY_VERIFY(!form->Suggestions()->Building());
    }
    // Types the fields and clicks "Chercher"; then waits until the offers, if any, are worked out.
    void Search(const QStringList& fields) {
        const auto edits = Fields(*form);
        for (int i = 0; i < 6; ++i) {
            edits[i]->clear();
            if (i < fields.size()) edits[i]->setText(fields[i]);
        }
        QTest::mouseClick(Control<QPushButton>(*form, "BFind"), Qt::LeftButton);
        Settle();
    }
    // Waits for both kinds of background work, so that a hidden bar afterwards means "nothing
    // offered" and not "not ready yet". It returns void because the QTRY macros leave the function
    // with a bare return when they fail.
    void Settle() { QTRY_VERIFY(!form->Suggestions()->Working() && !form->Suggestions()->Building()); }
    // Rows count from 0 in the order shown. visualRect() answers in the viewport's coordinates,
    // which is why the click goes to the viewport and not to the grid itself.
    void SelectRow(int row) {
        auto* grid = Control<ResultGridView>(*form, "Grid1");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(form->GridModel()->index(row, 2)).center());
    }
    // Must stay declared before the window: members are built in this order and destroyed in
    // reverse, so the folder exists when the constructor writes the bases and outlives the window
    // that reads them.
    WorkFolder folder;
    std::unique_ptr<TForm1> form;
};

}  // namespace

class TestSuggestions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void offersAfterNothingFound_data();
    void offersAfterNothingFound();
    void offerByItsAccessKey();
    void offersGoAway_data();
    void offersGoAway();
    void nothingToOffer();
    void offersOverThePreviousAnswers();
    void unreadableAbbreviationsToldOnce();
    void completionWordsAndCounts();
    void completionFollowsTheBaseOnDisk();
    void categoryLine_data();
    void categoryLine();
    void subCodesLinkSearchesTheCodeInItsBase();
    void accessKeysClashWithNothing();
};

void TestSuggestions::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // init() wipes the settings before every test row. This check stops the run if test mode did
    // not redirect them, so that a user's own settings are not erased.
    QVERIFY2(Settings().fileName().contains(".qttest"), qPrintable(Settings().fileName()));
}

void TestSuggestions::init() { Settings().clear(); }

void TestSuggestions::offersAfterNothingFound_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("first");            // the first offer, as it reads
    QTest::addColumn<QStringList>("fieldsAfter");  // Trouve1 to Trouve6 once it is chosen
    QTest::addColumn<QStringList>("found");
    // Five empty fields: one filled field plus these makes the six that FieldTexts() is compared
    // with.
    const QStringList none{"", "", "", "", ""};
    QTest::newRow("a code with a dot") << QStringList{"S72.0"} << "S720" << QStringList{"S720"} + none
                                       << QStringList{"S720", "S7200"};
    QTest::newRow("a misspelt word") << QStringList{"FRACTRUE"} << "FRACTURE" << QStringList{"FRACTURE"} + none
                                     << QStringList{"S72", "S720", "S7200", "S721", "S82"};
    // The offer is the whole query, not just the corrected word: FRACTURE is kept in its field and
    // only FEMMUR changes.
    QTest::newRow("a doubled letter beside a right word")
        << QStringList{"FRACTURE", "FEMMUR"} << "FRACTURE / FEMUR" << QStringList{"FRACTURE", "FEMUR", "", "", "", ""}
        << QStringList{"S72", "S720", "S7200"};
    // One typed field becomes three. The " / " in the offer's text separates what goes into
    // successive fields.
    QTest::newRow("an abbreviation") << QStringList{"AVC"} << "ACCIDENT / VASCULAIRE / CEREBRAL"
                                     << QStringList{"ACCIDENT", "VASCULAIRE", "CEREBRAL", "", "", ""}
                                     << QStringList{"I64"};
}

void TestSuggestions::offersAfterNothingFound() {
    QFETCH(QStringList, fields);
    QFETCH(QString, first);
    QFETCH(QStringList, fieldsAfter);
    QFETCH(QStringList, found);
    Fixture f;
    TForm1& form = *f.form;
    f.Search(fields);
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("0"));
    QVERIFY(form.Suggestions()->Bar()->Shown());
    QVERIFY(Control<QLabel>(form, "SuggestionLead")->isVisible());
    QCOMPARE(Control<QLabel>(form, "SuggestionLead")->text(), QStringLiteral("Aucune réponse. Essayez :"));
    const QStringList offered = OfferedQueries(form);
    // The emptiness test comes first because front() on an empty list is undefined. On failure the
    // message lists every offer, so a wrong order shows at once.
    QVERIFY2(!offered.isEmpty() && offered.front() == first, qPrintable(offered.join(QLatin1String(" | "))));
    // Four is also the number of access keys, Alt+1 to Alt+4, that accessKeysClashWithNothing()
    // reserves.
    QVERIFY(offered.size() <= 4);
    // Its access key, underlined, and its reason as its tooltip.
    QCOMPARE(QKeySequence::mnemonic(Offer(form, 1)->text()), QKeySequence(Qt::ALT | Qt::Key_1));
    QVERIFY(!Offer(form, 1)->toolTip().isEmpty());
    // Nothing is applied before it is chosen.
    QCOMPARE(FieldTexts(form).mid(0, fields.size()), fields);

    QTest::mouseClick(Offer(form, 1), Qt::LeftButton);
    f.Settle();
    QCOMPARE(FieldTexts(form), fieldsAfter);
    QCOMPARE(ShownCodes(form), found);
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QString::number(found.size()));
    QVERIFY(!form.Suggestions()->Bar()->Shown());
    // The bar's own state is not enough: a button left visible could still be clicked or reached
    // by its key.
    for (QPushButton* button : form.Suggestions()->Bar()->Buttons()) QVERIFY(!button->isVisible());
}

void TestSuggestions::offerByItsAccessKey() {
    Fixture f;
    TForm1& form = *f.form;
    f.Search({"FRACTRUE"});
    QVERIFY(Offer(form, 1)->isVisible());
    // The focus is put on the grid so that Alt+1 has to work as a shortcut of the window, not as a
    // key handed to the offer itself.
    Control<ResultGridView>(form, "Grid1")->setFocus();
    QTest::keyClick(Control<ResultGridView>(form, "Grid1"), Qt::Key_1, Qt::AltModifier);
    f.Settle();
    QCOMPARE(FieldTexts(form).front(), QStringLiteral("FRACTURE"));
    // FRACTRUE finds nothing, so five answers can only come from the offered FRACTURE: S72, S720,
    // S7200, S721 and S82.
    QCOMPARE(ShownCodes(form).size(), 5);

    // Reached with Tab and pressed with Enter, Enter presses the offer rather than "Affiner".
    f.Search({"FRACTRUE"});
    QVERIFY(Offer(form, 1)->focusPolicy() & Qt::TabFocus);
    Offer(form, 1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Offer(form, 1), Qt::Key_Return);
    f.Settle();
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
    QCOMPARE(ShownCodes(form).size(), 5);
}

void TestSuggestions::offersGoAway_data() {
    QTest::addColumn<QString>("how");
    // The text in "how" picks the branch in offersGoAway(). Its last branch is a plain else, so a
    // new row without a branch of its own would run the folder case.
    QTest::newRow("a search that finds") << "search";
    QTest::newRow("Effacer") << "clear";
    QTest::newRow("another base") << "base";
    QTest::newRow("another folder") << "folder";
}

void TestSuggestions::offersGoAway() {
    QFETCH(QString, how);
    Fixture f;
    TForm1& form = *f.form;
    QTemporaryDir other;
    QVERIFY(other.isValid());
    {
        // The inner block closes the file before the window is sent to its folder, so the line is
        // on disk by then and not still in the file's buffer.
        QFile base(QDir(other.path()).filePath(QStringLiteral("CIM97.CSV")));
        QVERIFY(base.open(QIODevice::WriteOnly));
        base.write("A00;CHOLERA\r\n");
    }
    f.Search({"FRACTRUE"});
    QVERIFY(form.Suggestions()->Bar()->Shown());
    if (how == QLatin1String("search")) {
        f.Search({"FEMUR"});
        QCOMPARE(ShownCodes(form).size(), 3);
    } else if (how == QLatin1String("clear")) {
        Control<QAction>(form, "ToolButton2")->trigger();
    } else if (how == QLatin1String("base")) {
        Control<QRadioButton>(form, "RB2")->click();
    } else {
        // Through the recent folders' menu entry, as a user changes folder.
        QSettings settings = Settings();
        // The folder has to be saved before the menu is refilled by DossiersRecents1Show(). init()
        // emptied the settings, which is why exactly one entry is expected below.
        talvane::RecentFolders(QStringList{QDir::cleanPath(other.path())}).Save(settings);
        settings.sync();
        form.DossiersRecents1Show();
        const QList<QAction*> entries = Control<QMenu>(form, "DossiersRecents1")->actions();
        QCOMPARE(entries.size(), 1);
        entries.front()->trigger();
        // Choosing the entry changes the process's current directory. Both paths go through
        // cleanPath() so that a difference in spelling alone does not fail the comparison.
        QCOMPARE(QDir::cleanPath(QDir::currentPath()), QDir::cleanPath(other.path()));
    }
    QVERIFY(!form.Suggestions()->Bar()->Shown());
    // Checked as well as the bar, so that no earlier query can still be read from the offers once
    // they have gone.
    QCOMPARE(OfferedQueries(form), QStringList{});
}

void TestSuggestions::nothingToOffer() {
    Fixture f;
    TForm1& form = *f.form;
    f.Search({"ZZZZ"});
    // Shows that the search did run and found nothing. Without it, a hidden bar would also fit a
    // search that never started.
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("0"));
    QVERIFY(!form.Suggestions()->Bar()->Shown());
    QVERIFY(!Control<QLabel>(form, "SuggestionLead")->isVisible());
}

void TestSuggestions::offersOverThePreviousAnswers() {
    Fixture f;
    TForm1& form = *f.form;
    f.Search({"COL"});
    QCOMPARE(ShownCodes(form), (QStringList{"S720", "S7200"}));
    // From here searches run among the two answers above instead of the whole base. It has to come
    // after the search for COL, which supplies those answers.
    Control<QRadioButton>(form, "RB3")->click();
    f.Settle();
    // FEMUR stands in the answers: offered, and found there.
    f.Search({"FEMMUR"});
    QCOMPARE(OfferedQueries(form).value(0), QStringLiteral("FEMUR"));
    QTest::mouseClick(Offer(form, 1), Qt::LeftButton);
    f.Settle();
    QCOMPARE(form.State().CurrentSourceFile, std::string("OUT.CSV"));
    // The whole base has three codes for FEMUR, S72 among them. Getting only these two shows that
    // the offer was run among the answers, as the source file above says too.
    QCOMPARE(ShownCodes(form), (QStringList{"S720", "S7200"}));
    // CHOLERA is in the base, not in the answers: nothing there to offer.
    f.Search({"CHOLRA"});
    QVERIFY(!form.Suggestions()->Bar()->Shown());
}

void TestSuggestions::unreadableAbbreviationsToldOnce() {
    Fixture f;
    TForm1& form = *f.form;
    // Made once the window is up, so the trouble is met by the search and not at start-up. The
    // name exists but can't be read as a file, which is different from no file at all.
    QVERIFY(QDir().mkdir(QStringLiteral("ABREVIATIONS.CSV")));  // a folder in the file's place
    // Has to be in place before the first search, and lives through the second, so that its count
    // covers both: one box after the first, still one after the second.
    talvane::MessageBox::Recorder boxes;
    f.Search({"AVC"});
    // The starter list still speaks.
    QCOMPARE(OfferedQueries(form).value(0), QStringLiteral("ACCIDENT / VASCULAIRE / CEREBRAL"));
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QVERIFY2(boxes.Boxes().front().details.contains(QLatin1String("ABREVIATIONS.CSV")),
             qPrintable(boxes.Boxes().front().details));
    QVERIFY(boxes.Boxes().front().text.contains(QStringLiteral("abréviations")));
    f.Search({"AVC"});
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
}

void TestSuggestions::completionWordsAndCounts() {
    // 1234 labels hold HEMORRAGIE: its count with the thousands apart.
    std::vector<std::string> lines = kDiagnostics;
    // Adds R1000 to R2232, 1233 labels with HEMORRAGIE. With the one already in kDiagnostics that
    // makes 1234, enough for the count to need a thousands separator.
    for (int i = 0; i < 1233; ++i)
        lines.push_back(QStringLiteral("R%1;HEMORRAGIE NUMERO %2").arg(1000 + i).arg(i).toStdString());
    Fixture f(lines);
    TForm1& form = *f.form;
    UpperCaseEdit* field = Control<UpperCaseEdit>(form, "Trouve2");
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("he"));
    QVERIFY(!CompletionShown(field));  // two letters: not yet
    QTest::keyClicks(field, QStringLiteral("m"));
    QTRY_VERIFY(CompletionShown(field));
    // The separator is a no-break space, U+00A0, and two plain spaces stand between word and
    // count. An ordinary space in the expected text would not match. The typed "hem" is lower
    // case, the entries upper case.
    QCOMPARE(CompletionEntries(field),
             (QStringList{QStringLiteral("HEMORRAGIE  (1\u00A0234)"), QStringLiteral("HEMORRAGIQUE  (1)")}));
    QVERIFY(field->hasFocus());
    // The word being typed is the last one, after the others of the field.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("col fra"));
    // The count is that of the whole base, not of the labels that also hold COL: those are only
    // S720 and S7200, yet the entry says 5.
    QCOMPARE(CompletionEntries(field), (QStringList{QStringLiteral("FRACTURE  (5)")}));
    // Already the only word that begins so: nothing to offer.
    field->clear();
    QTest::keyClicks(field, QStringLiteral("fracture"));
    QVERIFY(!CompletionShown(field));
    // A digit ends the word: nothing is being typed.
    QTest::keyClicks(field, QStringLiteral(" s72"));
    QVERIFY(!CompletionShown(field));
}

void TestSuggestions::completionFollowsTheBaseOnDisk() {
    Fixture f;
    TForm1& form = *f.form;
    UpperCaseEdit* field = Control<UpperCaseEdit>(form, "Trouve1");
    QTest::keyClicks(field, QStringLiteral("frac"));
    QCOMPARE(CompletionEntries(field), (QStringList{QStringLiteral("FRACTURE  (5)")}));
    // Replaced on disk behind the window's back: rebuilt before it is used again.
    std::vector<std::string> lines = kDiagnostics;
    lines.emplace_back("S83;FRACAS DU GENOU");
    // The new base has one more word beginning with FRAC, so a list still built from the old file
    // can be told from a rebuilt one.
    QFile::remove(QStringLiteral("CIM97.CSV"));
    WorkFolder::WriteBase("CIM97.CSV", lines);
    field->clear();
    // This typing makes the window notice the changed file and may still be served while the words
    // are being rebuilt, so its list is not checked. The same letters are typed again once
    // Building() is over.
    QTest::keyClicks(field, QStringLiteral("frac"));
    QTRY_VERIFY(!form.Suggestions()->Building());
    field->clear();
    QTest::keyClicks(field, QStringLiteral("frac"));
    // Entries go by count, highest first: in alphabetical order FRACAS would precede FRACTURE.
    QCOMPARE(CompletionEntries(field), (QStringList{QStringLiteral("FRACTURE  (5)"), QStringLiteral("FRACAS  (1)")}));
}

void TestSuggestions::categoryLine_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("category");  // empty: none shown
    QTest::addColumn<QString>("link");      // empty: not subdivided
    QTest::newRow("S720: in S72, one sub-code")
        << "COL" << 0 << QStringLiteral("S72 — fracture du femur") << QStringLiteral("&voir le sous-code");
    // The nearest enclosing code is named: S7200 lies in both S72 and S720, and the line shows
    // S720.
    QTest::newRow("S7200: in S720") << "COL" << 1 << QStringLiteral("S720 — fracture du col du femur") << QString();
    // The three are S720, S7200 and S721, so deeper levels count too. With a single sub-code, as
    // for S720 above, the link has its own singular wording.
    QTest::newRow("S72: subdivided") << "FEMUR" << 0 << QString() << QStringLiteral("&voir les 3 sous-codes");
    QTest::newRow("A00: no family") << "CHOLERA" << 0 << QString() << QString();
}

void TestSuggestions::categoryLine() {
    QFETCH(QString, query);
    QFETCH(int, row);
    QFETCH(QString, category);
    QFETCH(QString, link);
    Fixture f;
    TForm1& form = *f.form;
    f.Search({query});
    f.SelectRow(row);
    const auto* fullLabel = Control<HighlightLabel>(form, "RTextLong");
    // The panel's own text stays the label as the grid shows it.
    QCOMPARE(fullLabel->text(), form.GridModel()->index(row, 2).data().toString());
    const bool shown = !category.isEmpty() || !link.isEmpty();
    QCOMPARE(form.Suggestions()->CodePlace()->Shown(), shown);
    QCOMPARE(Control<QWidget>(form, "CodePlace")->isVisible(), shown);
    // The panel makes room for the line through its top margin and leaves its text alone, so the
    // margin must be there exactly when the line is.
    QCOMPARE(fullLabel->contentsMargins().top() > 0, shown);
    QCOMPARE(Control<QLabel>(form, "CodeCategory")->isVisible(), !category.isEmpty());
    if (!category.isEmpty()) QCOMPARE(Control<QLabel>(form, "CodeCategory")->text(), category);
    QCOMPARE(Control<QLabel>(form, "SubdividedMark")->isVisible(), !link.isEmpty());
    QCOMPARE(Control<QPushButton>(form, "SubCodesLink")->isVisible(), !link.isEmpty());
    if (!link.isEmpty()) {
        QCOMPARE(Control<QLabel>(form, "SubdividedMark")->text(),
                 QStringLiteral("catégorie subdivisée : choisissez un code plus précis"));
        QCOMPARE(Control<QPushButton>(form, "SubCodesLink")->text(), link);
    }
    // The line stays inside the panel's box, above its text.
    const QWidget* line = Control<QWidget>(form, "CodePlace");
    if (shown) {
        // geometry() is relative to the parent widget, so this comparison holds only as long as
        // CodePlace is a direct child of the panel.
        QVERIFY(fullLabel->rect().contains(line->geometry()));
        QCOMPARE(fullLabel->contentsMargins().top(), line->height());
    }
    // An empty row shows nothing.
    f.Search({"ZZZZ"});
    f.SelectRow(0);
    QVERIFY(!form.Suggestions()->CodePlace()->Shown());
    // The room must be given back too, or the panel's text would stay pushed down under a line no
    // longer there.
    QCOMPARE(fullLabel->contentsMargins().top(), 0);
}

void TestSuggestions::subCodesLinkSearchesTheCodeInItsBase() {
    Fixture f;
    TForm1& form = *f.form;
    f.Search({"FRACTURE", "FEMUR"});
    // Narrowed among the answers: the link searches the base all the same.
    Control<QRadioButton>(form, "RB3")->click();
    f.Search({"FEMUR", "", "", "HANCHE"});
    // S721 is not among these answers. Its appearance after the link is clicked is what proves
    // that the base was searched and not the answers.
    QCOMPARE(ShownCodes(form), (QStringList{"S72", "S720", "S7200"}));
    f.SelectRow(0);
    QPushButton* link = Control<QPushButton>(form, "SubCodesLink");
    QVERIFY(link->isVisible());
    QTest::mouseClick(link, Qt::LeftButton);
    f.Settle();
    // All six fields are rewritten, not just the first: the HANCHE left in the fourth would
    // otherwise narrow the new search.
    QCOMPARE(FieldTexts(form), (QStringList{"S72", "", "", "", "", ""}));
    QVERIFY(Control<QRadioButton>(form, "RB1")->isChecked());
    QCOMPARE(form.State().CurrentSourceFile, std::string("CIM97.CSV"));
    QCOMPARE(ShownCodes(form), (QStringList{"S72", "S720", "S7200", "S721"}));

    // By its access key too.
    f.SelectRow(0);
    // The first field is given a known value other than S720, so that the change checked below can
    // only come from the key.
    Control<UpperCaseEdit>(form, "Trouve1")->setText(QStringLiteral("S72"));
    Control<ResultGridView>(form, "Grid1")->setFocus();
    f.SelectRow(1);  // S720, whose one sub-code is S7200
    QTest::keyClick(Control<ResultGridView>(form, "Grid1"), Qt::Key_V, Qt::AltModifier);
    f.Settle();
    QCOMPARE(FieldTexts(form).front(), QStringLiteral("S720"));
    QCOMPARE(ShownCodes(form), (QStringList{"S720", "S7200"}));
}

// Alt+1 to Alt+4 and Alt+V belong to the offers and the link alone: no other control, toolbar
// button, page tab or menu of the window carries them.
void TestSuggestions::accessKeysClashWithNothing() {
    Fixture f;
    TForm1& form = *f.form;
    QList<QKeySequence> keys;
    for (int digit = Qt::Key_1; digit <= Qt::Key_4; ++digit) keys << QKeySequence(Qt::ALT | Qt::Key(digit));
    keys << QKeySequence(Qt::ALT | Qt::Key_V);
    // Copied one by one so that each button becomes a QAbstractButton*, the type findChildren()
    // returns and contains() compares.
    QList<QAbstractButton*> ours(form.Suggestions()->Bar()->Buttons().begin(),
                                 form.Suggestions()->Bar()->Buttons().end());
    ours << Control<QPushButton>(form, "SubCodesLink");
    // findChildren() goes down through the whole window, so buttons on hidden pages are covered
    // too. A text without "&" gives an empty sequence, which matches none of the keys.
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (!ours.contains(button))
            QVERIFY2(!keys.contains(QKeySequence::mnemonic(button->text())), qPrintable(button->objectName()));
    for (QAction* action : Control<QToolBar>(form, "ToolBar1")->actions())
        QVERIFY2(!keys.contains(QKeySequence::mnemonic(action->iconText())), qPrintable(action->objectName()));
    for (QAction* action : form.menuBar()->actions())
        QVERIFY2(!keys.contains(QKeySequence::mnemonic(action->text())), qPrintable(action->text()));
    auto* pages = Control<QTabWidget>(form, "PageControl1");
    for (int i = 0; i < pages->count(); ++i) QVERIFY(!keys.contains(QKeySequence::mnemonic(pages->tabText(i))));
    // The offers shown carry them, underlined, in rank order.
    f.Search({"AVC"});
    QCOMPARE(QKeySequence::mnemonic(Offer(form, 1)->text()), keys[0]);
    QCOMPARE(QKeySequence::mnemonic(Offer(form, 2)->text()), keys[1]);
}

QTEST_MAIN(TestSuggestions)
#include "tst_suggestions.moc"
