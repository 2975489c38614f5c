// The recent searches: the list's rules (newest first, the same search once, twenty kept, a search
// of nothing left out), how each reads in the menu, kept between runs and read tolerantly from
// damaged settings; and in the window: which searches enter it, what choosing one does.

#include <QSettings>
#include <QTemporaryDir>

#include "RecentQueries.h"
#include "RecentQueryLabel.h"
#include "WindowSettings.h"
#include "WindowTestSupport.h"

namespace {

// "FRACTURE|COL||LUXATION" gives Trouve1 to Trouve6 (missing ones empty).
RecentQuery Query(const QString& fields, QueryBase base = QueryBase::Diagnostics, std::int32_t count = 0) {
    RecentQuery query;
    // Empty parts are kept, so a double bar skips a field: in "A|||B" the B is the fourth part and
    // lands in Trouve4. An empty string gives one empty part, hence a search with nothing in it.
    const QStringList parts = fields.split(QLatin1Char('|'));
    // Parts after the sixth are dropped, which keeps the index within the six fields.
    for (qsizetype i = 0; i < parts.size() && i < 6; ++i) query.fields[static_cast<std::size_t>(i)] = parts[i];
    query.base = base;
    query.count = count;
    return query;
}

// A list as one line per search, "TERMS — Base — count", to compare lists at a glance.
QStringList Lines(const RecentQueries& recent) {
    // The line really is the six fields joined by bars, the base's settings key and the count,
    // parted by spaces: Query("A") reads "A||||| diagnostics 0", with five bars even when the
    // other fields are empty.
    QStringList lines;
    for (const RecentQuery& query : recent.Queries()) {
        QStringList fields(query.fields.begin(), query.fields.end());
        // The first arg() fills %1 and %2 together, which leaves %3 for the count.
        lines
            << QStringLiteral("%1 %2 %3").arg(fields.join(QLatin1Char('|')), QueryBaseKey(query.base)).arg(query.count);
    }
    return lines;
}

// Goes through Add() one search at a time, so the rules for repeats, empty searches and the limit
// apply, and the last one given ends up first.
RecentQueries Made(const QList<RecentQuery>& oldestFirst) {
    RecentQueries recent;
    for (const RecentQuery& query : oldestFirst) recent.Add(query);
    return recent;
}

// T1 to Tn, oldest first, each with its own number as count, so a line shows by both text and
// count which entry survived.
QList<RecentQuery> Numbered(int n) {
    QList<RecentQuery> queries;
    for (int i = 1; i <= n; ++i) queries << Query(QStringLiteral("T%1").arg(i), QueryBase::Diagnostics, i);
    return queries;
}

// Reads the settings through a new object, so the window tests compare what was really stored and
// not what the window holds in memory.
RecentQueries StoredInWindow() {
    QSettings settings = WindowSettings();
    return RecentQueries::Load(settings);
}

// The window tests rest on these counts: FRACTURE finds two lines, FRACTURE with COL one, TIBIA
// none.
const std::vector<std::string> kDiagnostics = {"S72;FRACTURE DU FEMUR", "S720;FRACTURE DU COL DU FEMUR", "A00;CHOLERA"};
// FRACTURE finds one line here and CURE the other. The two lines are also the base size expected
// once this base is selected.
const std::vector<std::string> kProcedures = {"NBCA005;OSTEOSYNTHESE DE FRACTURE DU COL DU FEMUR",
                                              "DI119;CURE DE HERNIE INGUINALE"};

}  // namespace

// QTest::addColumn() and QFETCH carry values through QVariant, which needs these types declared to
// the meta-type system. The macro has to stand outside any namespace, hence its place after the
// anonymous one.
Q_DECLARE_METATYPE(QList<RecentQuery>)
Q_DECLARE_METATYPE(RecentQuery)

class TestRecentQueries : public QObject {
    Q_OBJECT

private slots:
    void init();
    void add_data();
    void add();
    void label_data();
    void label();
    void keptBetweenRuns();
    void damagedSettingsAreSkipped();
    void unreadableSettingsFileGivesAnEmptyList();
    void searchesThatEndEnterTheList();
    void failedSearchesStayOut();
    void menuListsThenChoosesAndForgets();
    void choosingThePreviousAnswersWhenTheyAreGone();
};

// The window tests share a settings folder: each test starts with no recent searches.
void TestRecentQueries::init() {
    // Qt Test calls init() before each test function and each data row. The reset is an empty list
    // saved over the old one, so it relies on Save() removing earlier entries, which
    // keptBetweenRuns() checks.
    QSettings settings = WindowSettings();
    RecentQueries().Save(settings);
}

void TestRecentQueries::add_data() {
    QTest::addColumn<QList<RecentQuery>>("oldestFirst");
    QTest::addColumn<QStringList>("after");
    const QList<RecentQuery> twenty = Numbered(20);
    QStringList twentyLines;
    // Counts down because the list shows the newest first, while Numbered() hands its searches
    // over oldest first.
    for (int i = 20; i >= 1; --i) twentyLines << QStringLiteral("T%1||||| diagnostics %1").arg(i);

    QTest::newRow("one") << QList{Query("FRACTURE|COL", QueryBase::Diagnostics, 2)}
                         << QStringList{"FRACTURE|COL|||| diagnostics 2"};
    QTest::newRow("newest first") << QList{Query("A", QueryBase::Diagnostics, 1), Query("B", QueryBase::Procedures, 2)}
                                  << QStringList{"B||||| actes 2", "A||||| diagnostics 1"};
    // The count is no part of what makes two searches the same: A with 1 and A with 7 are one
    // entry, and the later count replaces the earlier.
    QTest::newRow("the same search moves up with its new count")
        << QList{Query("A", QueryBase::Diagnostics, 1), Query("B"), Query("A", QueryBase::Diagnostics, 7)}
        << QStringList{"A||||| diagnostics 7", "B||||| diagnostics 0"};
    // The base is part of the comparison, so the same A over the diagnostics and over the previous
    // answers stays as two entries.
    QTest::newRow("the same fields over another base are another search")
        << QList{Query("A", QueryBase::Diagnostics, 1), Query("A", QueryBase::PreviousAnswers, 1)}
        << QStringList{"A||||| reponses 1", "A||||| diagnostics 1"};
    QTest::newRow("one field more is another search")
        << QList{Query("A"), Query("A|||B")} << QStringList{"A|||B|| diagnostics 0", "A||||| diagnostics 0"};
    // Nothing is trimmed before comparing. The trailing space survives and shows just before the
    // first bar of the expected line.
    QTest::newRow("the fields compare as typed")
        << QList{Query("A"), Query("A ")} << QStringList{"A ||||| diagnostics 0", "A||||| diagnostics 0"};
    QTest::newRow("a search of nothing is left out")
        << QList{Query("A"), Query("")} << QStringList{"A||||| diagnostics 0"};
    QTest::newRow("twenty are kept") << twenty << twentyLines;
    // T1 is the last line of the twenty, so it is the one to go when T21 enters at the front.
    QStringList pushed = twentyLines;
    pushed.removeLast();
    pushed.prepend(QStringLiteral("T21||||| diagnostics 21"));
    QTest::newRow("the twenty-first pushes the oldest out") << Numbered(21) << pushed;
    // The list is already full and T1 is next to leave. Adding it again must move it to the front
    // without pushing T2 out: still twenty lines, T1 now with 99.
    QStringList raised = twentyLines;
    raised.removeAll(QStringLiteral("T1||||| diagnostics 1"));
    raised.prepend(QStringLiteral("T1||||| diagnostics 99"));
    QTest::newRow("the oldest of twenty again") << (twenty + QList{Query("T1", QueryBase::Diagnostics, 99)}) << raised;
}

void TestRecentQueries::add() {
    QFETCH(QList<RecentQuery>, oldestFirst);
    QFETCH(QStringList, after);
    RecentQueries recent = Made(oldestFirst);
    QCOMPARE(Lines(recent), after);
    QCOMPARE(recent.IsEmpty(), after.isEmpty());
    recent.Clear();
    QVERIFY(recent.IsEmpty());
}

void TestRecentQueries::label_data() {
    QTest::addColumn<RecentQuery>("query");
    QTest::addColumn<QString>("label");
    const QString thin = QString(QChar(0x202F));  // French locale's thousands separator
    QTest::newRow("terms of a group") << Query("FRACTURE|COL", QueryBase::Diagnostics, 487)
                                      << QString::fromUtf8("FRACTURE / COL — Diagnostics — 487 réponses");
    QTest::newRow("three terms") << Query("FRACTURE|COL|FEMUR", QueryBase::Diagnostics, 1)
                                 << QString::fromUtf8("FRACTURE / COL / FEMUR — Diagnostics — 1 réponse");
    // Trouve1 to Trouve3 form one group and Trouve4 to Trouve6 the other. Terms within a group are
    // joined by a slash, the two groups by "ou".
    QTest::newRow("the synonym's group") << Query("FRACTURE|FEMUR||LUXATION", QueryBase::Diagnostics, 160)
                                         << QString::fromUtf8(
                                                "FRACTURE / FEMUR ou LUXATION — Diagnostics — 160 réponses");
    // An empty field leaves no stray slash. A count of 0 is put in words, 1 takes the singular and
    // larger counts the plural.
    QTest::newRow("an empty field in between") << Query("FRACTURE||COL", QueryBase::Procedures, 0)
                                               << QString::fromUtf8("FRACTURE / COL — Actes — aucune réponse");
    // With the first group empty, the label starts straight at the second, without "ou".
    QTest::newRow("the synonym's group alone")
        << Query("|||HERNIE|CURE", QueryBase::Procedures, 5) << QString::fromUtf8("HERNIE / CURE — Actes — 5 réponses");
    // The count is grouped by threes from the right: 12345 becomes 12 and 345 with the thin space
    // between them.
    QTest::newRow("the previous answers, thousands apart")
        << Query("COL", QueryBase::PreviousAnswers, 12345)
        << QString::fromUtf8("COL — Les Réponses déja affichées — 12") + thin + QString::fromUtf8("345 réponses");
    QTest::newRow("millions") << Query("A", QueryBase::Diagnostics, 1234567)
                              << QString::fromUtf8("A — Diagnostics — 1") + thin + "234" + thin +
                                     QString::fromUtf8("567 réponses");
    // The ellipsis counts towards the limit of sixty: seventy letters become 59 and the ellipsis.
    // The next row holds the other side of the boundary, where exactly sixty are left uncut.
    QTest::newRow("a long field is cut") << Query(QString(70, QLatin1Char('X')), QueryBase::Diagnostics, 2)
                                         << QString(59, QLatin1Char('X')) +
                                                QString::fromUtf8("… — Diagnostics — 2 réponses");
    QTest::newRow("sixty characters stay whole")
        << Query(QString(60, QLatin1Char('X')), QueryBase::Diagnostics, 2)
        << QString(60, QLatin1Char('X')) + QString::fromUtf8(" — Diagnostics — 2 réponses");
}

void TestRecentQueries::label() {
    QFETCH(RecentQuery, query);
    QFETCH(QString, label);
    // The label is plain text. Doubling an ampersand for the menu is a separate step, seen in
    // menuListsThenChoosesAndForgets().
    QCOMPARE(RecentQueryLabel(query), label);
}

void TestRecentQueries::keptBetweenRuns() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("talvane.conf"));
    // The first search fills its six fields with characters that mean something in an INI file:
    // comma, quotes, semicolon, equals sign, brackets and backslash. The second starts with "@",
    // which QSettings uses to mark typed values, and the third has the largest count a 32-bit
    // signed integer can hold.
    const RecentQueries three =
        Made({Query("R&D|É, È|\"Œ\"|;=|[X]|\\", QueryBase::PreviousAnswers, 3),
              Query("@INT|#", QueryBase::Procedures, 0), Query("FRACTURE|COL", QueryBase::Diagnostics, 2147483647)});
    {
        QSettings settings(file, QSettings::IniFormat);
        // The file does not exist yet, and loading from it must give an empty list.
        QVERIFY(RecentQueries::Load(settings).IsEmpty());
        three.Save(settings);
    }
    {
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(Lines(RecentQueries::Load(settings)), Lines(three));
        // A shorter list leaves nothing of the longer one behind it.
        Made({Query("CURE", QueryBase::Procedures, 5)}).Save(settings);
    }
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(Lines(RecentQueries::Load(settings)), QStringList{"CURE||||| actes 5"});
    // Looks at the key itself, because a loader that stops at the stored size would hide
    // leftovers. Entries are numbered from 1, so entry 2 belonged to the longer list.
    QCOMPARE(settings.value(QStringLiteral("recherches_recentes/2/trouve1")), QVariant());
    // Saving an empty list must clear the last entry too; init() uses the same call as its reset.
    RecentQueries().Save(settings);
    QVERIFY(RecentQueries::Load(settings).IsEmpty());
}

void TestRecentQueries::damagedSettingsAreSkipped() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("talvane.conf"));
    {
        // Each slot fails for one reason: 2 has an unknown base, 3 a count that is no number, 4
        // lower-case letters, 5 a negative count, 10 a count beyond 32 bits, 11 no count. In 6 the
        // unquoted comma makes QSettings read a list instead of a string. The huge size must not
        // set how many slots are tried. The block closes the file before QSettings reads it.
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // Written by hand. Of the first twenty slots only 1 and 9 hold a whole entry (7 repeats 1, 8
        // looks for nothing); slot 21 is whole but past the twentieth.
        text.write(
            "[recherches_recentes]\n"
            "1\\trouve1=FRACTURE\n1\\trouve2=COL\n1\\base=diagnostics\n1\\reponses=487\n"
            "2\\trouve1=ACTE\n2\\base=inconnue\n2\\reponses=3\n"
            "3\\trouve1=HERNIE\n3\\base=actes\n3\\reponses=beaucoup\n"
            "4\\trouve1=fracture\n4\\base=diagnostics\n4\\reponses=1\n"
            "5\\trouve1=LUXATION\n5\\base=reponses\n5\\reponses=-2\n"
            "6\\trouve1=A, B\n6\\base=actes\n6\\reponses=1\n"
            "7\\trouve1=FRACTURE\n7\\trouve2=COL\n7\\base=diagnostics\n7\\reponses=12\n"
            "8\\base=actes\n8\\reponses=0\n"
            "9\\trouve1=CURE\n9\\base=actes\n9\\reponses=5\n"
            "10\\trouve1=COL\n10\\base=diagnostics\n10\\reponses=99999999999\n"
            "11\\trouve1=COL\n11\\base=diagnostics\n"
            "21\\trouve1=TROP LOIN\n21\\base=actes\n21\\reponses=1\n"
            "size=1000000000\n");
    }
    QSettings settings(file, QSettings::IniFormat);
    // Values the window could never have written, set through the settings themselves.
    settings.setValue(QStringLiteral("recherches_recentes/12/trouve1"), QStringLiteral("TAB\tBED"));
    settings.setValue(QStringLiteral("recherches_recentes/12/base"), QStringLiteral("actes"));
    settings.setValue(QStringLiteral("recherches_recentes/12/reponses"), 1);
    // Slot 13 is well formed except for its length: forty thousand letters must be refused, not
    // loaded and cut.
    settings.setValue(QStringLiteral("recherches_recentes/13/trouve1"), QString(40000, QLatin1Char('A')));
    settings.setValue(QStringLiteral("recherches_recentes/13/base"), QStringLiteral("actes"));
    settings.setValue(QStringLiteral("recherches_recentes/13/reponses"), 1);
    // Slot 14 fails on its first letter alone. Slot 15 has a letter outside ASCII as well, É, and
    // is accepted, so the check cannot simply be for ASCII.
    settings.setValue(QStringLiteral("recherches_recentes/14/trouve1"), QString::fromUtf8("ΩMEGA"));
    settings.setValue(QStringLiteral("recherches_recentes/14/base"), QStringLiteral("actes"));
    settings.setValue(QStringLiteral("recherches_recentes/14/reponses"), 1);
    settings.setValue(QStringLiteral("recherches_recentes/15/trouve1"), QString::fromUtf8("FÉMUR"));
    settings.setValue(QStringLiteral("recherches_recentes/15/base"), QStringLiteral("reponses"));
    // A count given as text still passes as long as it reads as a number, and zero is a valid
    // count.
    settings.setValue(QStringLiteral("recherches_recentes/15/reponses"), QStringLiteral("0"));
    // Slots 1, 9 and 15 remain, in slot order. Slot 7 repeats the search of slot 1 with 12
    // answers, but 487 is expected: when loading, the first occurrence wins, whereas Add() lets
    // the later count win.
    QCOMPARE(Lines(RecentQueries::Load(settings)), (QStringList{"FRACTURE|COL|||| diagnostics 487", "CURE||||| actes 5",
                                                                QString::fromUtf8("FÉMUR||||| reponses 0")}));
}

void TestRecentQueries::unreadableSettingsFileGivesAnEmptyList() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("talvane.conf"));
    {
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::WriteOnly));
        // The length is passed because the data starts with a zero byte; without it QByteArray
        // would stop there and write nothing.
        bytes.write(QByteArray("\x00\x01\xff\xfe[recherches_recentes]\x00size=3\n", 32));
        bytes.write(QByteArray(100000, '\x00'));
    }
    QSettings settings(file, QSettings::IniFormat);
    QVERIFY(RecentQueries::Load(settings).IsEmpty());
    // A plain value where the list belongs.
    settings.clear();
    // The name that normally heads the numbered entries now holds one string. Loading must find no
    // entries under it and must not take the string for a search.
    settings.setValue(QStringLiteral("recherches_recentes"), QStringLiteral("FRACTURE"));
    QVERIFY(RecentQueries::Load(settings).IsEmpty());
}

void TestRecentQueries::searchesThatEndEnterTheList() {
    // Declared before the form, so it is destroyed after it and the folder outlasts the window
    // that works in it.
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    WorkFolder::WriteBase("CDAM97.CSV", kProcedures);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Typed in lower case on purpose: the stored search must have the capitals the field turns
    // them into.
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("fracture"));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve2"), QStringLiteral("col"));
    form.BFindClick();
    // No base button has been clicked, so this also shows that the diagnostics are the starting
    // choice. Only the S720 line has both words.
    QCOMPARE(Lines(StoredInWindow()), QStringList{"FRACTURE|COL|||| diagnostics 1"});

    // No answer is still an answer.
    Control<UpperCaseEdit>(form, "Trouve2")->setText(QStringLiteral("TIBIA"));
    form.BFindClick();
    QCOMPARE(Lines(StoredInWindow()),
             (QStringList{"FRACTURE|TIBIA|||| diagnostics 0", "FRACTURE|COL|||| diagnostics 1"}));

    // Over the procedures, then within those answers, then the first search again.
    QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
    Control<UpperCaseEdit>(form, "Trouve2")->clear();
    form.BFindClick();
    QTest::mouseClick(Control<QRadioButton>(form, "RB3"), Qt::LeftButton);
    // A term in Trouve4 is an alternative to the first group. The one previous answer has both
    // FRACTURE and FEMUR, so the count stays 1.
    Control<UpperCaseEdit>(form, "Trouve4")->setText(QStringLiteral("FEMUR"));
    form.BFindClick();
    QTest::mouseClick(Control<QRadioButton>(form, "RB1"), Qt::LeftButton);
    Control<UpperCaseEdit>(form, "Trouve2")->setText(QStringLiteral("COL"));
    Control<UpperCaseEdit>(form, "Trouve4")->clear();
    form.BFindClick();
    // Five searches give four entries: the last repeats the first, which moves from the oldest
    // place to the front.
    QCOMPARE(Lines(StoredInWindow()), (QStringList{"FRACTURE|COL|||| diagnostics 1", "FRACTURE|||FEMUR|| reponses 1",
                                                   "FRACTURE||||| actes 1", "FRACTURE|TIBIA|||| diagnostics 0"}));
}

void TestRecentQueries::failedSearchesStayOut() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Collects the message boxes the window raises, so the test can count them and read their
    // text.
    talvane::MessageBox::Recorder boxes;
    Control<UpperCaseEdit>(form, "Trouve1")->setText(QStringLiteral("FRACTURE"));
    // No previous answers yet.
    QTest::mouseClick(Control<QRadioButton>(form, "RB3"), Qt::LeftButton);
    form.BFindClick();
    // The procedures' base is missing.
    QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
    form.BFindClick();
    // The diagnostics' base has gone since it was counted.
    QTest::mouseClick(Control<QRadioButton>(form, "RB1"), Qt::LeftButton);
    // Removed only after the click on RB1 has selected and counted the base, so it is the search
    // itself that meets the missing file.
    QVERIFY(QFile::remove(QStringLiteral("CIM97.CSV")));
    form.BFindClick();
    // The total covers the clicks on the buttons as well as the three searches. The first box
    // comes from the search over previous answers, since selecting RB3 is silent.
    QCOMPARE(boxes.Boxes().size(), std::size_t{4});
    QVERIFY(boxes.Boxes()[0].text.contains(QStringLiteral("pas encore de réponses")));
    QVERIFY(StoredInWindow().IsEmpty());
    // A missing base must not put the window on its way to closing.
    QVERIFY(!form.ApplicationEnding());
}

void TestRecentQueries::menuListsThenChoosesAndForgets() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    WorkFolder::WriteBase("CDAM97.CSV", kProcedures);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* menu = Control<QMenu>(form, "RecherchesRecentes1");
    // The menu is brought up to date when it is about to show. Emitting the signal by hand does
    // that without opening a popup, and disabled entries get a suffix so that one comparison
    // covers both text and state.
    const auto entries = [menu] {
        emit menu->aboutToShow();
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator()
                          ? QStringLiteral("---")
                          : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (grisé)")));
        return texts;
    };
    QCOMPARE(entries(), (QStringList{QString::fromUtf8("Aucune recherche récente (grisé)"), "---",
                                     QStringLiteral("&Effacer la liste (grisé)")}));
    QVERIFY(QKeySequence::mnemonic(menu->title()) == QKeySequence(QStringLiteral("Alt+T")));

    Control<UpperCaseEdit>(form, "Trouve1")->setText(QStringLiteral("R&D"));
    Control<UpperCaseEdit>(form, "Trouve4")->setText(QStringLiteral("CURE"));
    QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
    form.BFindClick();
    // Empties the fields first. A CURE left in Trouve4 would become part of the next search, which
    // is expected to be FRACTURE alone.
    form.BeffacerClick();
    QTest::mouseClick(Control<QRadioButton>(form, "RB1"), Qt::LeftButton);
    Control<UpperCaseEdit>(form, "Trouve1")->setText(QStringLiteral("FRACTURE"));
    form.BFindClick();
    // A single ampersand in an action's text marks its shortcut letter, so the one in R&D has to
    // be doubled to be displayed.
    QCOMPARE(entries(), (QStringList{QString::fromUtf8("FRACTURE — Diagnostics — 2 réponses"),
                                     QString::fromUtf8("R&&D ou CURE — Actes — 1 réponse"), "---",
                                     QStringLiteral("&Effacer la liste")}));

    // The older one: its fields, its base counted as a click on its button counts it, the query
    // page with the focus in Trouve1, and no search.
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
    // The answers file is kept as bytes: if choosing an entry ran a search, the file would be
    // rewritten and the later comparisons would show it.
    const QByteArray answers = WorkFolder::ReadBytes("OUT.CSV");
    // Entry 0 is the newest, so entry 1 is the R&D search over the procedures.
    menu->actions()[1]->trigger();
    QStringList fields;
    for (const char* name : {"Trouve1", "Trouve2", "Trouve3", "Trouve4", "Trouve5", "Trouve6"})
        fields << Control<UpperCaseEdit>(form, name)->text();
    QCOMPARE(fields, (QStringList{"R&D", "", "", "CURE", "", ""}));
    QVERIFY(Control<QRadioButton>(form, "RB2")->isChecked());
    QCOMPARE(form.State().CurrentSourceFile, std::string("CDAM97.CSV"));
    // The two lines of the procedures' base, where the diagnostics' base has three, so the count
    // was really taken again.
    QCOMPARE(form.State().BaseLineCount, 2);
    QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet1"));
    QCOMPARE(form.focusWidget(), Control<UpperCaseEdit>(form, "Trouve1"));
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), answers);
    // Choosing an entry only fills the form; the stored list gains nothing from it.
    QCOMPARE(Lines(StoredInWindow()).size(), 2);

    // Forgetting asks nothing and leaves the fields and the answers alone.
    emit menu->aboutToShow();
    // The signal just emitted refilled the menu, so the action is fetched afresh. It is enabled
    // now that there are entries; trigger() does nothing on a disabled action.
    menu->actions().last()->trigger();
    QVERIFY(StoredInWindow().IsEmpty());
    QCOMPARE(Control<UpperCaseEdit>(form, "Trouve1")->text(), QStringLiteral("R&D"));
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), answers);
    QCOMPARE(entries().first(), QString::fromUtf8("Aucune recherche récente (grisé)"));
}

void TestRecentQueries::choosingThePreviousAnswersWhenTheyAreGone() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    {
        // Stored before the form is created, and the block ends so that the settings are written
        // out by then. The folder holds no OUT.CSV, which is what this entry would search.
        QSettings settings = WindowSettings();
        Made({Query("COL", QueryBase::PreviousAnswers, 1)}).Save(settings);
    }
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    talvane::MessageBox::Recorder boxes;
    auto* menu = Control<QMenu>(form, "RecherchesRecentes1");
    emit menu->aboutToShow();
    menu->actions().first()->trigger();
    // As RB3 itself: selected without a word; the search says there are no answers yet.
    QVERIFY(Control<QRadioButton>(form, "RB3")->isChecked());
    QCOMPARE(form.State().CurrentSourceFile, std::string("OUT.CSV"));
    QVERIFY(boxes.Boxes().empty());
    form.BFindClick();
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QVERIFY(boxes.Boxes()[0].text.contains(QStringLiteral("pas encore de réponses")));
    // The failed search neither removes the entry nor changes its count, which stays at the stored
    // 1.
    QCOMPARE(Lines(StoredInWindow()), QStringList{"COL||||| reponses 1"});
}

QTEST_MAIN(TestRecentQueries)
#include "tst_recent_queries.moc"
