// The query edits (upper case within Windows-1252, typed and pasted) and the result grid's own
// behaviour (byte cells kept beyond the row count, clearing, copying a block).

#include <QClipboard>
#include <QHeaderView>
#include <QScrollBar>

#include "UpperCaseEdit.h"
#include "WindowTestSupport.h"

// Checks the window's own controls: the query edits that raise and filter their text, the model
// and view of the result grid, and the answer counter. The edit and model tests build the control
// alone, while the others open a TForm1 over a small base and reach its widgets by object name. In
// those, the base is written before the form is built, and the folder is declared first so that it
// outlives the form. Tests build their own objects and share nothing but the system clipboard.
class TestControls : public QObject {
    Q_OBJECT

private slots:
    void typedTextIsRaised_data();
    void typedTextIsRaised();
    void pastedTextIsRaisedAndFiltered_data();
    void pastedTextIsRaisedAndFiltered();
    void queryFieldsAreWindows1252Bytes();
    void modelKeepsCellsBeyondRowCount();
    void modelSurvivesManyOverwrites();
    void gridLookAndCopyOfBlock();
    void counterTextNotSelectedOnEntry();
};

void TestControls::typedTextIsRaised_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ascii") << "fracture du col"
                           << "FRACTURE DU COL";
    // All these capitals exist in Windows-1252, including Ÿ, Š and Ž, which lie outside Latin-1.
    QTest::newRow("accents") << "épaule œil ÿ š ž"
                             << "ÉPAULE ŒIL Ÿ Š Ž";
    // The capital of ß is the two letters SS and that of µ is a Greek letter missing from
    // Windows-1252, so both characters stay as typed.
    QTest::newRow("no capital in the code page") << "ßµ"
                                                 << "ßµ";
    QTest::newRow("digits and signs") << "a01;c-2.€"
                                      << "A01;C-2.€";
    // Refused characters drop out one by one; the letters typed around them still go in.
    QTest::newRow("refused: outside the code page") << "aĀbπ→c"
                                                    << "ABC";
}

void TestControls::typedTextIsRaised() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    UpperCaseEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    TypeText(&edit, typed);
    QCOMPARE(edit.text(), shown);
    // Raising a letter must not move the cursor, or the next typed character would land in the
    // wrong place.
    QCOMPARE(edit.cursorPosition(), shown.size());
}

// The cursor column is 2, the paste position, plus the number of characters kept: "cœur é" keeps
// six and gives 8, while "x∞y😀z" keeps three and gives 5.
void TestControls::pastedTextIsRaisedAndFiltered_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("cursor");
    // Pasted between "AB" and "CD": the cursor ends after what went in.
    QTest::newRow("plain") << "xyz"
                           << "ABXYZCD" << 5;
    QTest::newRow("accents") << "cœur é"
                             << "ABCŒUR ÉCD" << 8;
    QTest::newRow("refused characters dropped, rest kept") << "x∞y😀z"
                                                           << "ABXYZCD" << 5;
    // With every character refused, neither text nor cursor changes.
    QTest::newRow("nothing usable") << "∞😀"
                                    << "ABCD" << 2;
}

void TestControls::pastedTextIsRaisedAndFiltered() {
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(int, cursor);
    UpperCaseEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The edit raises this to ABCD, and the paste then goes in between B and C.
    QTest::keyClicks(&edit, QStringLiteral("abcd"));
    edit.setCursorPosition(2);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.cursorPosition(), cursor);
}

void TestControls::queryFieldsAreWindows1252Bytes() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", {"A00;CHOLERA"});
    TForm1 form;
    TypeText(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("é€"));
    Control<UpperCaseEdit>(form, "Trouve6")->setText(QStringLiteral("œ"));  // set from code: raised as well
    // The query leaves the window as Windows-1252 bytes, one string per field: É is C9 and € is
    // 80. The sixth field gives 8C, the code of Œ; an unraised œ would give 9C.
    const talvane::QueryFields fields = form.QueryFieldBytes();
    QCOMPARE(fields[0], std::string("\xC9\x80"));
    QCOMPARE(fields[5], std::string("\x8C"));
    QCOMPARE(fields[1], std::string());
}

// The row count limits what the view sees, not what is stored: cells can be written and read by
// row number beyond it.
void TestControls::modelKeepsCellsBeyondRowCount() {
    ResultGridModel model;
    QCOMPARE(model.rowCount(), 13);
    QCOMPARE(model.columnCount(), 3);
    model.PutRow(20, "X20", "label \xE9t\xE9");
    QCOMPARE(model.rowCount(), 13);
    QCOMPARE(model.Code(20), std::string_view("X20"));
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));

    // Row counts below 1 become 1; stored cells come back into view when the count grows.
    for (int count : {0, -5}) {
        // A count of 0 or -5 leaves one row, so the grid is never without a row.
        model.SetRowCount(count);
        QCOMPARE(model.rowCount(), 1);
    }
    // Row 20 becomes the last visible row. Its text, written while 13 rows were visible, now shows
    // through data(), decoded from Windows-1252 to Unicode.
    model.SetRowCount(21);
    QCOMPARE(model.index(20, 2).data().toString(), QStringLiteral("label été"));
    QCOMPARE(model.index(20, 1).data().toString(), QStringLiteral("X20"));

    // Clearing empties all three columns of its rows only.
    model.PutRow(3, "X3", "trois");
    model.PutMarker(3, "-");
    // Row 3 lies inside the cleared range and row 20 outside it, so the latter must keep its
    // label.
    model.ClearRows(0, 10);
    QCOMPARE(model.Code(3), std::string_view());
    QCOMPARE(model.Label(3), std::string());
    QCOMPARE(model.Marker(3), std::string_view());
    QCOMPARE(model.Label(20), std::string("label \xE9t\xE9"));
    // A row that was never written reads as empty rather than failing.
    QCOMPARE(model.Code(5000), std::string_view());
}

namespace {

// Names both the round and the row, as in "R2-19999", so text left from another round or belonging
// to another row cannot pass for the right one.
std::string RowCode(int round, int row) {
    std::string code = "R";
    code += std::to_string(round);
    code += '-';
    code += std::to_string(row);
    return code;
}

}  // namespace

void TestControls::modelSurvivesManyOverwrites() {
    // Rows rewritten by search after search: the cells must always read back as last written.
    ResultGridModel model;
    const int rows = 60000;
    for (int round = 0; round < 4; ++round) {
        model.ClearRows(0, 501);
        // Rounds alternate between 60000 and 20000 rows, so a short one always follows a long one.
        const int count = round % 2 == 0 ? rows : rows / 3;
        for (int row = 0; row < count; ++row) {
            const std::string code = RowCode(round, row);
            // The code string dies at the end of each pass, so reading it back later relies on the
            // model's own copy. Labels run from 0 to 39 characters, which includes empty ones.
            model.PutRow(row, code, std::string(static_cast<std::size_t>(row % 40), 'a' + round));
        }
        model.SetRowCount(count);
        // Samples both ends and the middle: rows 0, 1, 10000 and 19999 in a short round.
        for (int row : {0, 1, count / 2, count - 1}) {
            QCOMPARE(model.Code(row), std::string_view(RowCode(round, row)));
            QCOMPARE(model.Label(row).size(), static_cast<std::size_t>(row % 40));
        }
        // True in rounds 1 and 3, so round - 1 is never negative: row 59999 must still read
        // "R0-59999", then "R2-59999".
        if (count < rows) {
            // Rows past this search's answers keep the earlier search's text.
            QCOMPARE(model.Code(rows - 1), std::string_view(RowCode(round - 1, rows - 1)));
        }
    }
}

void TestControls::gridLookAndCopyOfBlock() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", {"A00;CHOLERA", "A01;FIEVRE", "A02;AUTRE \xC9TAT"});
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // "A0" matches all three codes, so grid rows 0 to 2 hold A00 to A02 in base order.
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("A0"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    ResultGridView* grid = Control<ResultGridView>(form, "Grid1");
    QVERIFY(!grid->horizontalHeader()->isVisible() && !grid->verticalHeader()->isVisible());
    QVERIFY(grid->showGrid());
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(grid->font().family(), QStringLiteral("Arial"));
    QCOMPARE(grid->font().pointSize(), 9);
    QCOMPARE(grid->palette().color(QPalette::Text), QColor(0, 0, 128));

    // A block from row 1, column 1 to row 2, column 2 (click, then shift-click).
    const auto center = [&](int row, int column) {
        return grid->visualRect(form.GridModel()->index(row, column)).center();
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, center(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, center(2, 2));
    // The current cell is the end of the block, where the shift-click fell, and the code shown
    // beside the grid follows it.
    QCOMPARE(grid->currentIndex(), form.GridModel()->index(2, 2));
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), QStringLiteral("A02"));
    // Emptied first, so text left by an earlier copy cannot satisfy the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Cells are separated by a tab and each row ends with a newline, the last included. Labels are
    // lowered for A-Z only, so É keeps its capital.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A01\tfievre\nA02\tautre État\n"));
}

void TestControls::counterTextNotSelectedOnEntry() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", {"A00;CHOLERA"});
    TForm1 form;
    form.show();
    // An active window is needed here: focusWidget() and Tab movement depend on it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("A"));
    QTest::keyClick(Control<UpperCaseEdit>(form, "Trouve1"), Qt::Key_Return);
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("1"));
    // Result page order: the grid, then the counter, then "Affiner".
    Control<ResultGridView>(form, "Grid1")->setFocus();
    QTest::keyClick(Control<ResultGridView>(form, "Grid1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<NoAutoSelectEdit>(form, "Compteur"));
    // A plain QLineEdit selects all its text when entered with Tab; this one must not.
    QVERIFY(!Control<NoAutoSelectEdit>(form, "Compteur")->hasSelectedText());
    QTest::keyClick(Control<NoAutoSelectEdit>(form, "Compteur"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(form, "affiner"));
    // The user may type into it.
    Control<NoAutoSelectEdit>(form, "Compteur")->setFocus();
    QTest::keyClicks(Control<NoAutoSelectEdit>(form, "Compteur"), QStringLiteral("x"));
    // With the text selected, the typed x would have replaced the 1.
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("1x"));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
