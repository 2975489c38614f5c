// The terms of the last search standing out in the grid's label column and the full-label panel,
// with the text itself left as it is.
#include <QSettings>
#include <QStandardPaths>

#include "WindowTestSupport.h"

namespace {

using Span = talvane::TermHighlighter::Span;
using Spans = QList<Span>;

// The order of these lines fixes the row numbers and spans expected below: the grid lists matches
// in this order, in lower case. Byte C9 is É in the base's encoding and one character in the grid.
const std::vector<std::string> kDiagnostics = {
    "A00;CHOLERA",
    "S72;FRACTURE DU FEMUR",
    "S720;FRACTURE DU COL DU FEMUR",
    "S43;LUXATION DE L'EPAULE",
    "E10;\xC9TAT DIAB\xC9TIQUE",
};

// The folder is built before the constructor's body runs, so it is there when the bases are
// written, and it outlives the form, since members are destroyed in reverse order.
struct Fixture {
    Fixture() {
        // Emptied before the form exists, so that no setting stored by an earlier test is left for
        // it to read.
        QSettings(QStringLiteral("talvane"), QStringLiteral("talvane")).clear();
        WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
        WorkFolder::WriteBase("CDAM97.CSV", {"AAFA001;BIOPSIE DU CERVEAU"});
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // Fields not given are emptied, so no term of an earlier search remains. Fields 1 to 3 are the
    // main group and 4 to 6 the synonyms: a line must hold every term of one group, and either
    // group is enough.
    void Search(const QStringList& fields) {
        UpperCaseEdit* const edits[] = {
            Control<UpperCaseEdit>(*form, "Trouve1"), Control<UpperCaseEdit>(*form, "Trouve2"),
            Control<UpperCaseEdit>(*form, "Trouve3"), Control<UpperCaseEdit>(*form, "Trouve4"),
            Control<UpperCaseEdit>(*form, "Trouve5"), Control<UpperCaseEdit>(*form, "Trouve6")};
        for (int i = 0; i < 6; ++i) edits[i]->setText(i < fields.size() ? fields[i] : QString());
        QTest::mouseClick(Control<QPushButton>(*form, "BFind"), Qt::LeftButton);
    }
    Spans CellSpans(int row) const { return form->LabelDelegate()->Spans(form->GridModel()->index(row, 2)); }
    // visualRect answers in the viewport's coordinates, so the viewport is grabbed, not the view
    // around it.
    QImage Cell(int row, int column) const {
        Control<ResultGridView>(*form, "Grid1")->viewport()->repaint();
        return Control<ResultGridView>(*form, "Grid1")
            ->viewport()
            ->grab(Control<ResultGridView>(*form, "Grid1")->visualRect(form->GridModel()->index(row, column)))
            .toImage();
    }
    WorkFolder folder;
    std::unique_ptr<TForm1> form;
};

}  // namespace

class TestHighlight : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void spansOfTheSearchTerms_data();
    void spansOfTheSearchTerms();
    void onlyThePaintingChanges();
    void fullLabelPanel();
    void longLabelIsHighlightedWithinWhatIsShown();
};

void TestHighlight::spansOfTheSearchTerms_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("ignoreAccents");
    // One list of spans per result row, each span a start and a length in characters: in "fracture
    // du col du femur", "col" is {12, 3}.
    QTest::addColumn<QList<Spans>>("rows");
    QTest::newRow("main group") << QStringList{"fracture", "col"} << false << QList<Spans>{{{0, 8}, {12, 3}}};
    QTest::newRow("synonym group") << QStringList{"FEMUR", "", "", "LUXATION", "EPAULE"} << false
                                   << QList<Spans>{{{12, 5}}, {{19, 5}}, {{0, 8}, {14, 6}}};
    // É takes two bytes in UTF-8 but counts once, hence a length of 4.
    QTest::newRow("accented term as written")
        << QStringList{QString::fromUtf8("ÉTAT")} << false << QList<Spans>{{{0, 4}}};
    QTest::newRow("accents ignored") << QStringList{"etat", "diabetique"} << true << QList<Spans>{{{0, 4}, {5, 10}}};
}

void TestHighlight::spansOfTheSearchTerms() {
    QFETCH(QStringList, fields);
    QFETCH(bool, ignoreAccents);
    QFETCH(QList<Spans>, rows);
    Fixture f;
    Control<QAction>(*f.form, "IgnorerAccents1")->setChecked(ignoreAccents);
    f.Search(fields);
    // A wrong count ends the test here, before the loop could index rows that are not there.
    QCOMPARE(f.form->State().ResultCount, rows.size());
    for (int row = 0; row < rows.size(); ++row) QCOMPARE(f.CellSpans(row), rows[row]);
    // Empty because no term of these queries occurs in a code; a code that holds a term gets spans
    // too.
    QCOMPARE(f.form->LabelDelegate()->Spans(f.form->GridModel()->index(0, 1)), Spans{});  // the code column

    // Clearing the query clears the highlight.
    Control<QAction>(*f.form, "ToolButton2")->trigger();
    QCOMPARE(f.CellSpans(0), Spans{});
}

void TestHighlight::onlyThePaintingChanges() {
    Fixture f;
    TForm1& form = *f.form;
    f.Search({"FRACTURE", "COL"});
    QCOMPARE(form.GridModel()->index(0, 2).data().toString(), QStringLiteral("fracture du col du femur"));
    // The output file keeps the base's capitals; only the grid shows lower case.
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), QByteArray("S720;FRACTURE DU COL DU FEMUR\r\n"));
    // The current cell is set first because doing so replaces the selection; the label cell is
    // then added to it, giving the two cells joined by a tab.
    Control<ResultGridView>(form, "Grid1")->setCurrentIndex(form.GridModel()->index(0, 1));
    Control<ResultGridView>(form, "Grid1")
        ->selectionModel()
        ->select(form.GridModel()->index(0, 2), QItemSelectionModel::Select);
    QCOMPARE(Control<ResultGridView>(form, "Grid1")->SelectedText(),
             QStringLiteral("S720\tfracture du col du femur\n"));
    // A selected cell is painted in the selection's colours, which would blur the comparison of
    // images taken with and without the highlighter.
    Control<ResultGridView>(form, "Grid1")->clearSelection();

    // The label cell looks different with the terms standing out; the code cell does not.
    const QImage label = f.Cell(0, 2), code = f.Cell(0, 1);
    form.LabelDelegate()->SetHighlighter(nullptr);
    QVERIFY(f.Cell(0, 2) != label);
    QCOMPARE(f.Cell(0, 1), code);
}

void TestHighlight::fullLabelPanel() {
    Fixture f;
    TForm1& form = *f.form;
    f.Search({"FRACTURE", "", "", "LUXATION"});
    // Row 2 is the synonym's match, after the two fractures; making it current fills the panel.
    Control<ResultGridView>(form, "Grid1")->setCurrentIndex(form.GridModel()->index(2, 2));
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->text(), QStringLiteral("luxation de l'epaule"));
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->Spans(), (Spans{{0, 8}}));
    const QImage shown = Control<HighlightLabel>(form, "RTextLong")->grab().toImage();
    Control<HighlightLabel>(form, "RTextLong")->SetHighlighter(nullptr);
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->Spans(), Spans{});
    QVERIFY(Control<HighlightLabel>(form, "RTextLong")->grab().toImage() != shown);
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->text(), QStringLiteral("luxation de l'epaule"));
}

void TestHighlight::longLabelIsHighlightedWithinWhatIsShown() {
    Fixture f;
    // The term at the start, just before the cut at 2000 characters, and beyond it.
    std::string label = "S99;OS " + std::string(1990, 'X') + " OS" + std::string(1000, 'Y') + " OS";
    WorkFolder::WriteBase("CIM97.CSV", {label});
    // The base was rewritten after the form opened. Going through RB2 makes the click on RB1 a
    // real change, which a click on a button already checked is not.
    Control<QRadioButton>(*f.form, "RB2")->click();
    Control<QRadioButton>(*f.form, "RB1")->click();
    f.Search({"OS"});
    QCOMPARE(f.form->State().ResultCount, 1);
    const QString shown = f.form->GridModel()->index(0, 2).data().toString();
    // The 2000 characters kept and one more at the cut; the whole label has 2999.
    QCOMPARE(shown.size(), 2001);
    QCOMPARE(f.CellSpans(0), (Spans{{0, 2}, {1994, 2}}));
}

QTEST_MAIN(TestHighlight)
#include "tst_highlight.moc"
