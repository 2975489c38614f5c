// The grid's cells as the screen shows them, at the scale of the run (1 or 2): the code and the
// label of a row stand on one baseline, whether a term of the query stands out in either; and a
// code that holds a term of the query stands out as a label does, with the same colours.

#include <QColor>
#include <QHash>
#include <QImage>

#include <memory>

#include "XcbTestSupport.h"

namespace {

// Letters and digits that sit flat on the baseline (no round bottom dips below it, nothing
// descends), so that the lowest inked pixel row of a cell is its baseline.
const std::vector<std::string> kDiagnostics = {"M21;KILIM", "N11;NIHIL FILM", "H11;FILM LIMINAL"};
// Row 0: M21, found by its code (the main group); row 1: N11, found by its label (the synonym group).
const QStringList kQuery = {QStringLiteral("M21"), QString(), QString(), QStringLiteral("NIHIL")};
constexpr int kCodeColumn = 1;
constexpr int kLabelColumn = 2;

ResultGridView& Grid(TForm1& form) { return *Control<ResultGridView>(form, "Grid1"); }

// A cell as the screen shows it, in device pixels, less its outermost pixel on each side (the
// grid's lines).
QImage CellImage(TForm1& form, int row, int column) {
    ResultGridView& grid = Grid(form);
    grid.viewport()->repaint();
    const QRect cell = grid.visualRect(form.GridModel()->index(row, column)).adjusted(1, 1, -1, -1);
    return grid.viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
}

bool Ink(QRgb pixel) { return qGray(pixel) < 128; }

// The lowest pixel row holding ink (the text's dark pixels), from the image's top; -1 when none.
int InkBottom(const QImage& image) {
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (Ink(image.pixel(x, y))) return y;
    return -1;
}

// The colour, besides `plain` and the ink, that covers most of the image and at least a twentieth
// of it: a highlight's tint (the text's smoothed edges are many colours of a few pixels each);
// `plain` when none does.
QRgb Tint(const QImage& image, QRgb plain) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb pixel = image.pixel(x, y); pixel != plain && !Ink(pixel)) ++counts[pixel];
    QRgb tint = plain;
    int most = image.width() * image.height() / 20;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) std::tie(tint, most) = std::pair{it.key(), it.value()};
    return tint;
}

}  // namespace

class TestGridCells : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void codeAndLabelShareTheBaseline_data();
    void codeAndLabelShareTheBaseline();
    void matchingCodeStandsOut();

private:
    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<TForm1> form_;
};

void TestGridCells::initTestCase() {
    VerifyPlatform();
    QVERIFY(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
}

void TestGridCells::init() {
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    form_ = ShowForm();
    QVERIFY(form_ != nullptr);
    UpperCaseEdit* const edits[] = {
        Control<UpperCaseEdit>(*form_, "Trouve1"), Control<UpperCaseEdit>(*form_, "Trouve2"),
        Control<UpperCaseEdit>(*form_, "Trouve3"), Control<UpperCaseEdit>(*form_, "Trouve4")};
    for (int i = 0; i < 4; ++i) edits[i]->setText(kQuery[i]);
    QVERIFY(ClickWithPointer(Control<QPushButton>(*form_, "BFind")));
    QTRY_COMPARE(form_->State().ResultCount, 2);
    // No selection nor focus frame over the cells measured.
    Grid(*form_).clearSelection();
    Grid(*form_).setCurrentIndex(QModelIndex());
    Control<UpperCaseEdit>(*form_, "Trouve1")->setFocus();
    QCOMPARE(form_->GridModel()->index(0, kCodeColumn).data().toString(), QStringLiteral("M21"));
    QCOMPARE(form_->GridModel()->index(1, kLabelColumn).data().toString(), QStringLiteral("nihil film"));
}

void TestGridCells::cleanup() {
    form_.reset();
    folder_.reset();
}

void TestGridCells::codeAndLabelShareTheBaseline_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("code standing out") << 0 << true;
    QTest::newRow("label standing out") << 1 << true;
    QTest::newRow("nothing standing out") << 0 << false;
}

void TestGridCells::codeAndLabelShareTheBaseline() {
    QFETCH(int, row);
    QFETCH(bool, highlighted);
    if (!highlighted) form_->LabelDelegate()->SetHighlighter(nullptr);
    const QImage code = CellImage(*form_, row, kCodeColumn), label = CellImage(*form_, row, kLabelColumn);
    QCOMPARE(code.height(), label.height());
    const int codeBaseline = InkBottom(code), labelBaseline = InkBottom(label);
    QVERIFY(codeBaseline > 0);
    QVERIFY(labelBaseline > 0);
    QCOMPARE(codeBaseline, labelBaseline);
}

void TestGridCells::matchingCodeStandsOut() {
    LabelHighlightDelegate& delegate = *form_->LabelDelegate();
    using Spans = QList<TermHighlighter::Span>;
    QCOMPARE(delegate.Spans(form_->GridModel()->index(0, kCodeColumn)), (Spans{{0, 3}}));
    QCOMPARE(delegate.Spans(form_->GridModel()->index(1, kCodeColumn)), Spans{});
    QCOMPARE(delegate.Spans(form_->GridModel()->index(1, kLabelColumn)), (Spans{{0, 5}}));

    const QImage matching = CellImage(*form_, 0, kCodeColumn), other = CellImage(*form_, 1, kCodeColumn);
    // The label's start, as wide as a code cell: "nihil", standing out.
    const QImage label = CellImage(*form_, 1, kLabelColumn).copy(QRect(QPoint(0, 0), matching.size()));
    const QRgb plain = other.pixel(0, 0);
    // The code's tint is the label's.
    const QRgb tint = Tint(matching, plain);
    QVERIFY2(tint != plain, "no tint behind the matching code");
    QCOMPARE(QColor(tint), QColor(Tint(label, plain)));
    QCOMPARE(Tint(other, plain), plain);

    // Without the query's terms the matching code is drawn plain; the other code as it was.
    delegate.SetHighlighter(nullptr);
    QVERIFY(CellImage(*form_, 0, kCodeColumn) != matching);
    QCOMPARE(Tint(CellImage(*form_, 0, kCodeColumn), plain), plain);
    QCOMPARE(CellImage(*form_, 1, kCodeColumn), other);
}

QTEST_MAIN(TestGridCells)
#include "tst_grid_cells_scaled_xcb.moc"
