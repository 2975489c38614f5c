// The main window's size as a desktop handles it: the window grows from its described size
// (640 x 450 with the frame) as a form with anchors would, resized by the window manager or
// maximised; it cannot be made smaller; the counter holds its count; the size, maximised state
// and position come back at the next start, but not a place outside every screen nor a size
// bigger than the screen.

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QWindow>

#include <memory>

#include "WindowSettings.h"
#include "XcbTestSupport.h"

namespace {

// Checks window geometry through real window manager requests, which take effect asynchronously,
// so a test waits with QTRY macros for a new size or state before it measures. Anonymous helpers
// write the base, send resize requests and reduce the form to a few distances; each test then
// compares these with described numbers or with an earlier measurement. The data functions feed
// the tests row by row, and init and cleanup surround every row with a new folder. Tests of
// remembered geometry either close one form and show a second, or write the settings before
// showing the form.
constexpr QSize kDescribed(640, 450);

// 1200 lines, each holding "LIBELLE".
void WriteLargeBase() {
    // The lines run from "A1000;LIBELLE NUMERO 0" to "A2199;LIBELLE NUMERO 1199", so a search for
    // LIBELLE must count 1200.
    std::vector<std::string> lines;
    for (int i = 0; i < 1200; ++i)
        lines.push_back(QStringLiteral("A%1;LIBELLE NUMERO %2").arg(1000 + i).arg(i).toStdString());
    WorkFolder::WriteBase("CIM97.CSV", lines);
}

// Asks the window manager, as a user dragging the border would, for this inside size.
void ResizeThroughWindowManager(QWidget& window, QSize size) {
    // A failing QVERIFY leaves only this helper, not the calling test. Callers therefore wait for
    // the resulting size themselves, which also covers the delay before the request takes effect.
    QVERIFY(Xdo({QStringLiteral("windowsize"), QString::number(window.winId()), QString::number(size.width()),
                 QString::number(size.height())}));
}

// The rows the grid shows whole or in part.
int VisibleRows(const QTableView* grid) { return grid->rowAt(grid->viewport()->height() - 1) + 1; }

// How far a control of a page lies from the right and bottom edges of the page control.
QPoint DistanceToFarEdges(const TForm1& form, const QWidget* control) {
    // QRect::right() and bottom() name the last pixel inside, so a control touching the edge gives
    // 1 rather than 0. The offset is the same in each measurement and cancels when two are
    // compared.
    const QRect inPages(control->mapTo(Control<QTabWidget>(form, "PageControl1"), QPoint(0, 0)), control->size());
    return {Control<QTabWidget>(form, "PageControl1")->width() - inPages.right(),
            Control<QTabWidget>(form, "PageControl1")->height() - inPages.bottom()};
}

// The control lies whole inside the window's page control, and that inside the window.
bool Reachable(const TForm1& form, const QWidget* control) {
    // The control is mapped to the page control and the page control to the form, because each
    // contains() needs both rectangles in the same coordinates.
    const QRect inPages(control->mapTo(Control<QTabWidget>(form, "PageControl1"), QPoint(0, 0)), control->size());
    const QRect pages(Control<QTabWidget>(form, "PageControl1")->mapTo(&form, QPoint(0, 0)),
                      Control<QTabWidget>(form, "PageControl1")->size());
    return Control<QTabWidget>(form, "PageControl1")->rect().contains(inPages) && form.rect().contains(pages);
}

// What one look at the window measures.
struct Look {
    int rows = 0;
    QSize grid;
    int fullLabelWidth = 0;
    // Width of the grid's column 2, which is expected to take up all the width the grid gains.
    int labelColumn = 0;
    QPoint affiner;
    QPoint bokEdit;
    QPoint image12;
    QSize pageGaps;        // inside of the window less the page control
    int hintPanelGap = 0;  // status bar's width less the hint panel's right edge
};

// Selects TabSheet2 and leaves it current, so a caller interested in another page has to select
// that page afterwards.
Look LookAt(TForm1& form) {
    Control<QTabWidget>(form, "PageControl1")->setCurrentWidget(Control<QWidget>(form, "TabSheet2"));
    Look look;
    look.rows = VisibleRows(Control<ResultGridView>(form, "Grid1"));
    look.grid = Control<ResultGridView>(form, "Grid1")->size();
    look.fullLabelWidth = Control<HighlightLabel>(form, "RTextLong")->width();
    look.labelColumn = Control<ResultGridView>(form, "Grid1")->columnWidth(2);
    look.affiner = DistanceToFarEdges(form, Control<QPushButton>(form, "affiner"));
    look.bokEdit = DistanceToFarEdges(form, Control<QPushButton>(form, "BokEdit"));
    look.image12 = DistanceToFarEdges(form, Control<QLabel>(form, "Image12"));
    // A difference of sizes, not of positions: it stays constant exactly when the page control
    // grows as much as the central widget.
    look.pageGaps = form.centralWidget()->size() - Control<QTabWidget>(form, "PageControl1")->size();
    look.hintPanelGap = Control<QStatusBar>(form, "StatusBar1")->width() - form.StatusPanel(2)->geometry().right();
    return look;
}

}  // namespace

// QtTest calls initTestCase once, then for each data row init, the test and cleanup. A slot ending
// in _data supplies the rows of the slot whose name it extends, so the two names must change
// together.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void describedPlacesAtTheDescribedSize_data();
    void describedPlacesAtTheDescribedSize();
    void growsWithTheWindow_data();
    void growsWithTheWindow();
    void neverSmallerThanDescribed();
    void counterHoldsItsCount_data();
    void counterHoldsItsCount();
    void geometryComesBack_data();
    void geometryComesBack();
    void rememberedGeometryThatNoLongerFits_data();
    void rememberedGeometryThatNoLongerFits();

private:
    // Replaced for every data row, so no row sees files left in the folder by another.
    std::unique_ptr<WorkFolder> folder_;
};

// A failure recorded here keeps QtTest from running any of the tests.
void TestLayout::initTestCase() { VerifyPlatform(); }

// A fresh folder with the large base, and nothing remembered from an earlier test's window.
void TestLayout::init() {
    folder_ = std::make_unique<WorkFolder>();
    WriteLargeBase();
    // Removing the group key also removes its children, among them fenetre/position and
    // fenetre/taille. Otherwise the form could open with another row's geometry and miss the
    // described size that most tests start from.
    talvane::WindowSettings().remove(QStringLiteral("fenetre"));
}

void TestLayout::cleanup() { folder_.reset(); }

// Each rectangle is relative to the control's own parent, not to the window, so controls with
// different parents may seem to overlap here.
void TestLayout::describedPlacesAtTheDescribedSize_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("PageControl1") << "PageControl1" << QRect(0, 0, 632, 339);
    QTest::newRow("Grid1") << "Grid1" << QRect(4, 60, 613, 241);
    QTest::newRow("RTextLong") << "RTextLong" << QRect(128, 4, 409, 57);
    QTest::newRow("affiner") << "affiner" << QRect(548, 28, 65, 29);
    QTest::newRow("Image9") << "Image9" << QRect(512, 24, 32, 32);
    // Compteur covers x 6 to 56 and Label1 starts at 60, which is the gap counterHoldsItsCount
    // expects: 56 + 1 + 3.
    QTest::newRow("Compteur") << "Compteur" << QRect(6, 36, 51, 22);
    QTest::newRow("Label1") << "Label1" << QRect(60, 40, 77, 17);
    // growsWithTheWindow repeats the corner 440, 260 as the starting point for its centring sum,
    // so both places have to change together.
    QTest::newRow("BFind") << "BFind" << QRect(440, 260, 141, 33);
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(84, 48, 257, 137);
    QTest::newRow("Bedit") << "Bedit" << QRect(8, 8, 609, 45);
    QTest::newRow("MemoEdit") << "MemoEdit" << QRect(8, 60, 513, 237);
    QTest::newRow("BokEdit") << "BokEdit" << QRect(540, 284, 75, 25);
}

void TestLayout::describedPlacesAtTheDescribedSize() {
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    // The window manager adds its frame after the form is shown, hence the wait. The frame size is
    // compared here, while pos() below is also that of the frame's corner.
    QTRY_COMPARE(form->frameGeometry().size(), kDescribed);
    QCOMPARE(form->pos(), QPoint(3, 3));
    const QWidget* widget = form->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->geometry(), rect);
}

void TestLayout::growsWithTheWindow_data() {
    QTest::addColumn<bool>("maximise");
    QTest::newRow("1200 x 760 by the window manager") << false;
    QTest::newRow("maximised") << true;
}

// Takes one Look before and one after growing the window; the checks compare the two, so they need
// no fixed numbers for the larger window.
void TestLayout::growsWithTheWindow() {
    QFETCH(bool, maximise);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QTRY_COMPARE(form->frameGeometry().size(), kDescribed);
    // Has to exist before BFindClick, since 1200 answers exceed the 500 that bring up the warning.
    talvane::MessageBox::Recorder boxes;  // the warning about more than 500 answers
    Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("LIBELLE"));
    form->BFindClick();
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QStringLiteral("1200"));
    const Look before = LookAt(*form);
    QCOMPARE(before.labelColumn, 500);

    if (maximise) {
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        // The maximised state can be reported before the new size arrives, so the width is awaited
        // too. This needs a screen more than 1000 pixels wide.
        QTRY_VERIFY(form->width() > 1000);
    } else {
        ResizeThroughWindowManager(*form, QSize(1200, 760));
        QTRY_COMPARE(form->size(), QSize(1200, 760));
    }
    const Look after = LookAt(*form);
    QVERIFY2(after.rows >= 2 * before.rows,
             qPrintable(QStringLiteral("%1 rows, %2 before").arg(after.rows).arg(before.rows)));
    QVERIFY(after.grid.width() > before.grid.width());
    QVERIFY(after.fullLabelWidth > before.fullLabelWidth);
    // The label column must gain exactly the pixels the grid gains: if the grid widens by 300, the
    // column goes from 500 to 800.
    QCOMPARE(after.labelColumn - before.labelColumn, after.grid.width() - before.grid.width());
    // affiner and Image12 are held to the right edge only, so just x is compared; BokEdit must
    // keep its distance to both far edges.
    QCOMPARE(after.affiner.x(), before.affiner.x());
    QCOMPARE(after.bokEdit, before.bokEdit);
    QCOMPARE(after.image12.x(), before.image12.x());
    QCOMPARE(after.pageGaps, before.pageGaps);
    // The hint panel takes the width up to the size grip (which a maximised window hides).
    QVERIFY2(after.hintPanelGap <= before.hintPanelGap, qPrintable(QString::number(after.hintPanelGap)));
    // The query page keeps its block of controls centred: it moves by half the growth.
    Control<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Control<QWidget>(*form, "TabSheet1"));
    // The grid's growth stands in for the page's growth. If it were 568 x 310, BFind would be
    // expected at 440 + 284 = 724 and 260 + 155 = 415; an odd growth is halved downwards.
    const QSize pageGrowth = after.grid - before.grid;
    QCOMPARE(Control<QPushButton>(*form, "BFind")->pos(),
             QPoint(440 + pageGrowth.width() / 2, 260 + pageGrowth.height() / 2));
    QVERIFY(Reachable(*form, Control<QPushButton>(*form, "BFind")));
}

void TestLayout::neverSmallerThanDescribed() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    // The window is enlarged first because a refused shrink from the described size would change
    // nothing, leaving no sign that the request had been handled. From 900 x 600 the size must
    // change, and the wait below relies on that.
    ResizeThroughWindowManager(*form, QSize(900, 600));
    QTRY_COMPARE(form->size(), QSize(900, 600));
    ResizeThroughWindowManager(*form, QSize(300, 200));
    QTRY_VERIFY(form->size() != QSize(900, 600));
    QVERIFY2(
        form->frameGeometry().width() >= kDescribed.width() && form->frameGeometry().height() >= kDescribed.height(),
        qPrintable(QStringLiteral("%1 x %2").arg(form->frameGeometry().width()).arg(form->frameGeometry().height())));
    // Only the first entry spells out the pair type; the compiler deduces the list's element type
    // from it, and the other two entries convert to it. Each page is made current before its
    // control is measured.
    for (auto [page, control] :
         {std::pair<QWidget*, QWidget*>{Control<QWidget>(*form, "TabSheet2"), Control<QPushButton>(*form, "affiner")},
          {Control<QWidget>(*form, "TabSheet1"), Control<QPushButton>(*form, "BFind")},
          {Control<QWidget>(*form, "TabSheet3"), Control<QPushButton>(*form, "BokEdit")}}) {
        Control<QTabWidget>(*form, "PageControl1")->setCurrentWidget(page);
        QVERIFY2(Reachable(*form, control), qPrintable(control->objectName()));
    }
}

void TestLayout::counterHoldsItsCount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("search");
    QTest::newRow("a search over 1200 lines") << "1200" << true;
    QTest::newRow("typed 1200000") << "1200000" << false;
    QTest::newRow("typed 1234567890") << "1234567890" << false;
    QTest::newRow("typed 7") << "7" << false;
}

// Covers both ways the text can arrive, set by a search or typed by key, and then applies the same
// width checks to each.
void TestLayout::counterHoldsItsCount() {
    QFETCH(QString, text);
    QFETCH(bool, search);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QLineEdit* counter = Control<NoAutoSelectEdit>(*form, "Compteur");
    if (search) {
        // This branch does not select a page itself, so the later wait for visibility passes only
        // if the counter's page is showing after the search.
        talvane::MessageBox::Recorder boxes;
        Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("LIBELLE"));
        form->BFindClick();
    } else {
        Control<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Control<QWidget>(*form, "TabSheet2"));
        counter->setFocus();
        // The keys are sent to the window, which passes them to the focused widget; typing before
        // the counter has focus would lose digits or put them elsewhere.
        QTRY_VERIFY(counter->hasFocus());
        counter->clear();
        for (const QChar digit : text) QTest::keyClick(form->windowHandle(), digit.toLatin1());
    }
    QCOMPARE(counter->text(), text);
    QTRY_VERIFY(counter->isVisible());

    QVERIFY(counter->width() >= 51);
    QVERIFY(counter->fontMetrics().horizontalAdvance(text) < counter->contentsRect().width());
    // The whole text shows: with the cursor at its end the first digit is still at the left
    // edge, and with the cursor at its start the last digit is still at the right edge.
    const int middle = counter->height() / 2;
    counter->setCursorPosition(static_cast<int>(text.size()));
    QCOMPARE(counter->cursorPositionAt(QPoint(3, middle)), 0);
    counter->setCursorPosition(0);
    // For "1200000" the two probes must give 0 and 7; a counter too narrow would have scrolled one
    // end out of view.
    QCOMPARE(counter->cursorPositionAt(QPoint(counter->width() - 3, middle)), text.size());
    // "Occurences" keeps its distance to the counter's right edge.
    QCOMPARE(Control<QLabel>(*form, "Label1")->x(), counter->geometry().right() + 1 + 3);
    // A single digit must leave the described width of 51 unchanged, so the counter widens only
    // for text that needs it.
    if (text.size() == 1) QCOMPARE(counter->width(), 51);
}

// An invalid QSize() or a null QPoint() means that this part is left alone. QPoint(0, 0) is null
// as well, so a move to the origin cannot be expressed as a row.
void TestLayout::geometryComesBack_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("maximise");
    QTest::newRow("resized") << QSize(1000, 700) << QPoint() << false;
    QTest::newRow("moved") << QSize() << QPoint(200, 150) << false;
    QTest::newRow("resized and moved") << QSize(800, 520) << QPoint(40, 60) << false;
    QTest::newRow("resized, then maximised") << QSize(900, 600) << QPoint() << true;
}

void TestLayout::geometryComesBack() {
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    QFETCH(bool, maximise);
    QRect normal;
    QPoint framePosition;
    {
        const auto form = ShowForm();
        QVERIFY(form != nullptr);
        QTRY_COMPARE(form->frameGeometry().size(), kDescribed);
        if (size.isValid()) {
            ResizeThroughWindowManager(*form, size);
            QTRY_COMPARE(form->size(), size);
        }
        if (!position.isNull()) {
            form->move(position);
            QTRY_COMPARE(form->pos(), position);
        }
        // Taken before maximising, as this is the geometry that must return once the second window
        // leaves its maximised state. normalGeometry() excludes the frame, whereas pos() includes
        // it, so the position is kept separately.
        normal = form->normalGeometry();
        framePosition = form->pos();
        if (maximise) {
            form->showMaximized();
            QTRY_VERIFY(form->isMaximized());
        }
        // The first form is closed and its block left before the second is shown, as at the end of
        // one session and the start of the next.
        form->close();
    }
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QTRY_COMPARE(form->isMaximized(), maximise);
    if (maximise) {
        // Being wider than the normal size shows that the window is really maximised; showNormal()
        // then reveals the normal size it remembered.
        QTRY_VERIFY(form->width() > normal.width());
        form->showNormal();
        QTRY_VERIFY(!form->isMaximized());
    }
    QTRY_COMPARE(form->size(), normal.size());
    QTRY_COMPARE(form->pos(), framePosition);
    // The page control must have followed the restored frame: a frame 100 wider and 50 taller than
    // described calls for 732 x 389.
    QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->size(),
             QSize(632, 339) + form->frameGeometry().size() - kDescribed);
}

void TestLayout::rememberedGeometryThatNoLongerFits_data() {
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("outerSize");
    QTest::addColumn<QPoint>("expectedPosition");
    QTest::addColumn<QSize>("expectedOuterSize");
    // Positions and sizes are derived from the actual screen, so the rows hold at any resolution
    // large enough for a 700 x 500 window.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QTest::newRow("on the screen") << QPoint(100, 80) << QSize(700, 500) << QPoint(100, 80) << QSize(700, 500);
    QTest::newRow("left of every screen") << QPoint(-3000, 80) << QSize(700, 500) << QPoint(3, 3) << QSize(700, 500);
    QTest::newRow("below every screen") << QPoint(100, screen.height() + 50) << QSize(700, 500) << QPoint(3, 3)
                                        << QSize(700, 500);
    // Still partly on the screen, so the window is pushed back inside instead of going to 3, 3. On
    // a 1280 x 1024 area, 1180, 924 becomes 580, 524, where the window's far corner meets the
    // screen's.
    QTest::newRow("past the screen's far corner")
        << QPoint(screen.width() - 100, screen.height() - 100) << QSize(700, 500)
        << QPoint(screen.width() - 700, screen.height() - 500) << QSize(700, 500);
    // One pixel too many in one direction drops the whole size, including the height of 500 that
    // would fit, while the position is kept.
    QTest::newRow("wider than the screen")
        << QPoint(100, 80) << QSize(screen.width() + 1, 500) << QPoint(100, 80) << kDescribed;
    QTest::newRow("taller than the screen")
        << QPoint(100, 80) << QSize(700, screen.height() + 1) << QPoint(100, 80) << kDescribed;
    QTest::newRow("smaller than described") << QPoint(100, 80) << QSize(300, 200) << QPoint(100, 80) << kDescribed;
}

void TestLayout::rememberedGeometryThatNoLongerFits() {
    QFETCH(QPoint, position);
    QFETCH(QSize, outerSize);
    QFETCH(QPoint, expectedPosition);
    QFETCH(QSize, expectedOuterSize);
    {
        // The block ends the QSettings object before the form is shown, and its destructor writes
        // pending changes to storage. The size stored is that of the frame, matching the
        // frameGeometry() comparison below.
        QSettings settings = talvane::WindowSettings();
        settings.setValue(QStringLiteral("fenetre/position"), position);
        settings.setValue(QStringLiteral("fenetre/taille"), outerSize);
    }
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QTRY_COMPARE(form->frameGeometry().size(), expectedOuterSize);
    QTRY_COMPARE(form->pos(), expectedPosition);
    QVERIFY(!form->isMaximized());
}

// Supplies main() with the application object that the widgets and primaryScreen() need. The moc
// include has to follow the class, since Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestLayout)
#include "tst_layout_xcb.moc"
