// Copies from the result grid as a desktop delivers the pointer and the keys: whole rows with
// their codes (Ctrl+C), the code alone (Ctrl+Shift+C, a double-click), the same two from the
// grid's context menu, and the keyboard never leaving the current cell on the 2-px marker column.
// Keys and simple clicks go to the window through the platform (QWindowSystemInterface); double
// clicks, drags and right clicks come from the X server (xdotool).

#include <QClipboard>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "XcbTestSupport.h"

namespace {

// A search for "A" finds every line, in file order: row 1 gets a mark, row 2 an accented byte,
// row 3 a label past the 2000 characters a cell shows, row 5 no code.
const std::string kLongLabel = [] {
    std::string label = "DYSENTERIE";
    for (int i = 0; i < 600; ++i) label += " MOT";
    return label + " FIN";
}();
const std::vector<std::string> kDiagnostics = {"A00;CHOLERA",       "A01;FIEVRE TYPHOIDE",  "A02;AUTRE \xC9TAT",
                                               "A03;" + kLongLabel, "S720;FRACTURE DU COL", "LIGNE SANS CODE A"};
constexpr int kMarkedRow = 1;
constexpr int kRowCount = 6;
const QString kBefore = QStringLiteral("avant");

QString Line(int row, bool withMarker) {
    static const QString rows[kRowCount] = {
        QStringLiteral("A00\tcholera"),          QStringLiteral("A01\tfievre typhoide"),
        QStringLiteral("A02\tautre État"),       QStringLiteral("A03\t") + QString::fromLatin1(kLongLabel).toLower(),
        QStringLiteral("S720\tfracture du col"), QStringLiteral("\tligne sans code a")};
    const QString marker = row == kMarkedRow ? QStringLiteral("-\t") : QStringLiteral("\t");
    return (withMarker ? marker : QString()) + rows[row] + QLatin1Char('\n');
}

QString Lines(int first, int last, bool withMarker) {
    QString text;
    for (int row = first; row <= last; ++row) text += Line(row, withMarker);
    return text;
}

// The window after a search for "A", row 1 marked, the focus in the grid.
std::unique_ptr<TForm1> SearchedForm() {
    auto form = ShowForm();
    if (form == nullptr) return nullptr;
    Control<UpperCaseEdit>(*form, "Trouve1")->setFocus();
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == Control<UpperCaseEdit>(*form, "Trouve1"); }))
        return nullptr;
    Press(form.get(), Qt::Key_A);
    Press(form.get(), Qt::Key_Return);
    if (Control<QTabWidget>(*form, "PageControl1")->currentWidget() != Control<QWidget>(*form, "TabSheet2") ||
        form->GridModel()->rowCount() != kRowCount)
        return nullptr;
    form->GridModel()->PutMarker(kMarkedRow, "-");
    form->GridModel()->CellsChanged(kMarkedRow, kMarkedRow);
    Control<ResultGridView>(*form, "Grid1")->setFocus();
    if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == Control<ResultGridView>(*form, "Grid1"); }))
        return nullptr;
    return form;
}

// The middle of a cell in the window's coordinates.
QPoint CellPoint(TForm1& form, int row, int column) {
    const QRect cell = Control<ResultGridView>(form, "Grid1")->visualRect(form.GridModel()->index(row, column));
    return Control<ResultGridView>(form, "Grid1")->viewport()->mapTo(&form, cell.center());
}

QStringList PointerAt(TForm1& form, int row, int column) {
    const QPoint at = CellPoint(form, row, column);
    return {QStringLiteral("mousemove"),   QStringLiteral("--sync"), QStringLiteral("--window"),
            QString::number(form.winId()), QString::number(at.x()),  QString::number(at.y())};
}

// Runs a list of steps, each "click R C", "shift-click R C", "double-click R C",
// "drag R C R C", "right-click R C" or keys ("Shift+Down", "Ctrl+A").
void Do(TForm1& form, const QStringList& steps) {
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const auto number = [&](int i) { return words.value(i).toInt(); };
        const QString& how = words.front();
        if (how == QLatin1String("click") || how == QLatin1String("shift-click")) {
            const Qt::KeyboardModifiers modifiers = how == QLatin1String("click") ? Qt::NoModifier : Qt::ShiftModifier;
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, modifiers, CellPoint(form, number(1), number(2)));
        } else if (how == QLatin1String("double-click")) {
            QVERIFY(Xdo(PointerAt(form, number(1), number(2))));
            QVERIFY(Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                         QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
        } else if (how == QLatin1String("drag")) {
            QVERIFY(Xdo(PointerAt(form, number(1), number(2))));
            QVERIFY(Xdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
            QTRY_COMPARE(Control<ResultGridView>(form, "Grid1")->currentIndex(),
                         form.GridModel()->index(number(1), number(2)));
            QVERIFY(Xdo(PointerAt(form, number(3), number(4))));
            QVERIFY(Xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
            QTRY_COMPARE(Control<ResultGridView>(form, "Grid1")->currentIndex(),
                         form.GridModel()->index(number(3), number(4)));
        } else if (how == QLatin1String("right-click")) {
            QVERIFY(Xdo(PointerAt(form, number(1), number(2))));
            QVERIFY(Xdo({QStringLiteral("click"), QStringLiteral("3")}));
        } else {
            PressKeys(&form, {step});
        }
    }
}

// Waits for the context menu, notes its entries and picks one with the pointer. The menu runs an
// event loop of its own until it closes: the choice is made from inside that loop.
class MenuChooser : public QObject {
public:
    explicit MenuChooser(const QString& entry) : entry_(entry) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &MenuChooser::Poll);
        timer_.start();
    }

    // Each entry as its text and its keys, once the menu has shown.
    const QStringList& shown() const { return shown_; }
    bool chosen() const { return chosen_; }

private:
    void Poll() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) return;
        timer_.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            shown_ << action->text() + QLatin1Char(' ') + action->shortcut().toString(QKeySequence::PortableText);
            if (action->text() == entry_) chosen = action;
        }
        if (chosen == nullptr) {
            menu->close();
            return;
        }
        const QPoint at = menu->actionGeometry(chosen).center();
        chosen_ = Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                       QString::number(menu->winId()), QString::number(at.x()), QString::number(at.y())}) &&
                  Xdo({QStringLiteral("click"), QStringLiteral("1")});
    }

    QString entry_;
    QTimer timer_;
    QStringList shown_;
    bool chosen_ = false;
};

}  // namespace

class TestCopy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copies_data();
    void copies();
    void contextMenu_data();
    void contextMenu();
    void keysKeepOffTheMarkerColumn_data();
    void keysKeepOffTheMarkerColumn();

private:
    std::unique_ptr<WorkFolder> folder_;
};

void TestCopy::initTestCase() { VerifyPlatform(); }

void TestCopy::init() {
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
}

void TestCopy::cleanup() { folder_.reset(); }

void TestCopy::copies_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("panel");  // empty: the third panel keeps what it showed
    QTest::addColumn<QString>("code");   // the code shown beside the grid afterwards

    // After the search the current cell is row 0, column 0, set again without showing its row
    // beside the grid: the current row is what the keys copy all the same.
    QTest::newRow("search only, Ctrl+C") << QStringList{"Ctrl+C"} << Line(0, false) << ""
                                         << "";
    QTest::newRow("code cell, Ctrl+C") << QStringList{"click 4 1", "Ctrl+C"} << Line(4, false) << ""
                                       << "S720";
    QTest::newRow("label cell + Shift+Down, Ctrl+C")
        << QStringList{"click 2 2", "Shift+Down", "Ctrl+C"} << Lines(2, 3, false) << ""
        << "A03";
    QTest::newRow("Ctrl+A, Ctrl+C") << QStringList{"click 3 2", "Ctrl+A", "Ctrl+C"} << Lines(0, 5, true) << ""
                                    << "A03";
    QTest::newRow("dragged block, Ctrl+C") << QStringList{"drag 3 2 4 1", "Ctrl+C"} << Lines(3, 4, false) << ""
                                           << "S720";
    QTest::newRow("dragged block over the mark, Ctrl+C")
        << QStringList{"drag 0 2 1 1", "Ctrl+C"} << Lines(0, 1, true) << ""
        << "A01";
    QTest::newRow("marked row alone, Ctrl+C") << QStringList{"click 1 2", "Ctrl+C"} << Lines(1, 1, true) << ""
                                              << "A01";
    QTest::newRow("shift-click over the mark, Ctrl+C")
        << QStringList{"click 2 1", "shift-click 0 2", "Ctrl+C"} << Lines(0, 2, true) << ""
        << "A00";
    QTest::newRow("no code, Ctrl+C") << QStringList{"click 5 2", "Ctrl+C"} << Line(5, false) << ""
                                     << "";

    QTest::newRow("search only, Ctrl+Shift+C") << QStringList{"Ctrl+Shift+C"} << "A00"
                                               << "Code A00 copié"
                                               << "";
    QTest::newRow("label cell, Ctrl+Shift+C") << QStringList{"click 4 2", "Ctrl+Shift+C"} << "S720"
                                              << "Code S720 copié"
                                              << "S720";
    QTest::newRow("label cell + Shift+Down, Ctrl+Shift+C")
        << QStringList{"click 2 2", "Shift+Down", "Ctrl+Shift+C"} << "A03"
        << "Code A03 copié"
        << "A03";
    QTest::newRow("Ctrl+A, Ctrl+Shift+C") << QStringList{"click 1 1", "Ctrl+A", "Ctrl+Shift+C"} << "A01"
                                          << "Code A01 copié"
                                          << "A01";
    QTest::newRow("dragged block, Ctrl+Shift+C") << QStringList{"drag 3 2 4 1", "Ctrl+Shift+C"} << "S720"
                                                 << "Code S720 copié"
                                                 << "S720";
    QTest::newRow("no code, Ctrl+Shift+C")
        << QStringList{"click 5 1", "Ctrl+Shift+C"} << kBefore << "Cette ligne n'a pas de code"
        << "";

    QTest::newRow("double-click on a label") << QStringList{"double-click 4 2"} << "S720"
                                             << "Code S720 copié"
                                             << "S720";
    QTest::newRow("double-click on another row than the current")
        << QStringList{"click 0 1", "double-click 2 2"} << "A02"
        << "Code A02 copié"
        << "A02";
    QTest::newRow("double-click on the marked row") << QStringList{"double-click 1 1"} << "A01"
                                                    << "Code A01 copié"
                                                    << "A01";
    QTest::newRow("double-click on a row without code")
        << QStringList{"double-click 5 2"} << kBefore << "Cette ligne n'a pas de code"
        << "";
}

void TestCopy::copies() {
    QFETCH(QStringList, steps);
    QFETCH(QString, clipboard);
    QFETCH(QString, panel);
    QFETCH(QString, code);
    const auto form = SearchedForm();
    QVERIFY(form != nullptr);
    QApplication::clipboard()->setText(kBefore);
    const QString panelBefore = QStringLiteral("panneau");
    form->ShowHint(panelBefore);
    QStringList selectCells = steps;
    selectCells.removeLast();
    Do(*form, selectCells);
    const QString last = steps.last();
    // A double-click shows its row as a click does; the clipboard and the panel tell it is done.
    int shownRow = -1;
    const bool doubleClick = last.startsWith(QLatin1String("double-click"));
    if (doubleClick) shownRow = last.split(QLatin1Char(' ')).at(1).toInt();
    Do(*form, {last});
    if (doubleClick) QTRY_COMPARE(Control<ResultGridView>(*form, "Grid1")->currentIndex().row(), shownRow);
    QTRY_COMPARE(form->StatusPanelText(2), panel.isEmpty() ? panelBefore : panel);
    QTRY_COMPARE(QApplication::clipboard()->text(), clipboard);
    QCOMPARE(Control<QLabel>(*form, "CCode")->text(), code);
    QVERIFY(Control<ResultGridView>(*form, "Grid1")->hasFocus());
}

void TestCopy::contextMenu_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("panel");  // empty: not looked at (the entries' hints pass through it)

    QTest::newRow("lines, on a row outside the block")
        << QStringList{"click 0 2", "Shift+Down", "right-click 3 2"} << "Copier les &lignes" << Line(3, false) << "";
    QTest::newRow("lines, on the block") << QStringList{"click 0 2", "Shift+Down", "right-click 1 2"}
                                         << "Copier les &lignes" << Lines(0, 1, true) << "";
    QTest::newRow("code") << QStringList{"click 0 2", "right-click 4 2"} << "Copier le &code"
                          << "S720"
                          << "Code S720 copié";
}

void TestCopy::contextMenu() {
    QFETCH(QStringList, steps);
    QFETCH(QString, entry);
    QFETCH(QString, clipboard);
    QFETCH(QString, panel);
    const auto form = SearchedForm();
    QVERIFY(form != nullptr);
    QApplication::clipboard()->setText(kBefore);
    MenuChooser chooser(entry);
    Do(*form, steps);
    QTRY_VERIFY(!chooser.shown().isEmpty());
    // The copies, then, under a separator, the export of the answers (ui/main).
    QCOMPARE(chooser.shown(), (QStringList{"Copier les &lignes Ctrl+C", "Copier le &code Ctrl+Shift+C", " ",
                                           "&Exporter les réponses... "}));
    QVERIFY(chooser.chosen());
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QTRY_COMPARE(QApplication::clipboard()->text(), clipboard);
    if (!panel.isEmpty()) QTRY_COMPARE(form->StatusPanelText(2), panel);
}

void TestCopy::keysKeepOffTheMarkerColumn_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // From the cell the search leaves current (row 0, column 0), and from a code or label cell.
    const std::pair<const char*, std::pair<int, int>> fromSearch[] = {
        {"Down", {1, 1}}, {"Up", {0, 1}},       {"Right", {0, 1}},  {"Left", {0, 1}},     {"Home", {0, 1}},
        {"End", {0, 2}},  {"Ctrl+End", {5, 2}}, {"PgDown", {5, 1}}, {"Ctrl+Home", {0, 1}}};
    for (const auto& [keys, at] : fromSearch)
        QTest::newRow(qPrintable(QStringLiteral("search, %1").arg(QLatin1String(keys))))
            << QStringList{QString::fromLatin1(keys)} << at.first << at.second;
    const std::pair<const char*, std::pair<int, int>> fromCode[] = {
        {"Left", {2, 1}},     {"Home", {2, 1}},       {"Right", {2, 2}},      {"Up", {1, 1}},
        {"Down", {3, 1}},     {"PgUp", {0, 1}},       {"PgDown", {5, 1}},     {"Ctrl+Home", {0, 1}},
        {"Ctrl+End", {5, 2}}, {"Shift+Left", {2, 1}}, {"Shift+Home", {2, 1}}, {"Ctrl+Left", {2, 1}}};
    for (const auto& [keys, at] : fromCode)
        QTest::newRow(qPrintable(QStringLiteral("code cell, %1").arg(QLatin1String(keys))))
            << QStringList{QStringLiteral("click 2 1"), QString::fromLatin1(keys)} << at.first << at.second;
    const std::pair<const char*, std::pair<int, int>> fromLabel[] = {
        {"Left", {2, 1}},     {"Left, Left", {2, 1}}, {"Home", {2, 1}},        {"End", {2, 2}},
        {"Up", {1, 2}},       {"PgUp", {0, 2}},       {"PgDown", {5, 2}},      {"Ctrl+Home", {0, 1}},
        {"Ctrl+End", {5, 2}}, {"Shift+Home", {2, 1}}, {"Ctrl+A, Home", {2, 1}}};
    for (const auto& [keys, at] : fromLabel) {
        QStringList steps{QStringLiteral("click 2 2")};
        steps << QString::fromLatin1(keys).split(QStringLiteral(", "));
        QTest::newRow(qPrintable(QStringLiteral("label cell, %1").arg(QLatin1String(keys))))
            << steps << at.first << at.second;
    }
}

void TestCopy::keysKeepOffTheMarkerColumn() {
    QFETCH(QStringList, steps);
    QFETCH(int, row);
    QFETCH(int, column);
    const auto form = SearchedForm();
    QVERIFY(form != nullptr);
    QCOMPARE(Control<ResultGridView>(*form, "Grid1")->currentIndex(), form->GridModel()->index(0, 0));
    QList<int> columns;
    connect(Control<ResultGridView>(*form, "Grid1"), &ResultGridView::CellSelected, this,
            [&columns](int c, int) { columns << c; });
    Do(*form, steps);
    QCOMPARE(Control<ResultGridView>(*form, "Grid1")->currentIndex(), form->GridModel()->index(row, column));
    QVERIFY2(!columns.contains(0), "the current cell passed over the marker column");
    // The window shows the row the keys reached.
    QCOMPARE(Control<QLabel>(*form, "CCode")->text(), form->GridModel()->index(row, 1).data().toString());
}

QTEST_MAIN(TestCopy)
#include "tst_copy_xcb.moc"
