// The result grid's rows as views into the bytes their search read: a mapped base, kept alive for
// as long as a row points into it, or a copy when the base is read through a buffer.
#include <QClipboard>
#include <QPrinter>
#include <QTemporaryFile>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Cp1252Text.h"
#include "LineParts.h"
#include "Printing.h"
#include "Report.h"
#include "WindowSearch.h"
#include "WindowTestSupport.h"

namespace {

// The parts one after the other (built by appending: GCC 12 warns wrongly on "text" + string).
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    LowerAsciiInPlace(lowered);
    return lowered;
}

// The lines of a search as the scan hands them over: rows 0, 1, ... viewing into one content,
// after the first `cleared` rows were emptied. Returns the content's keeper, watched.
std::weak_ptr<const void> PutSearch(ResultGridModel& model, const std::vector<std::string>& lines, int cleared) {
    auto bytes = std::make_shared<std::string>();
    for (const std::string& line : lines) *bytes += line + "\r\n";
    model.ClearRows(0, cleared);
    model.BeginRows(KeptContent{bytes, *bytes});
    std::size_t start = 0;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        std::string_view code, label;
        SplitLine(std::string_view(*bytes).substr(start, lines[row].size()), code, label);
        model.PutRow(static_cast<int>(row), code, label);
        start += lines[row].size() + 2;
    }
    model.EndRows();
    model.SetRowCount(static_cast<int>(lines.size()));
    return bytes;
}

std::vector<std::string> Lines(const char* prefix, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(Joined({prefix, std::to_string(i), ";LABEL ", prefix}));
    return lines;
}

// Feeds a model as the window does.
class ModelDisplay : public SearchDisplay {
public:
    ResultGridModel model;
    void ClearCounter() override {}
    void ClearRows(const std::string&, const KeptContent& content) override {
        model.ClearRows(0, 501);
        model.BeginRows(content);
    }
    void ResetCurrentCell() override {}
    void SetProgress(std::int64_t) override {}
    bool PutRow(std::int32_t row, std::string_view code, std::string_view label) override {
        model.PutRow(row, code, label);
        return true;
    }
    void WarnTooMany() override {}
    void Finish(std::int32_t count) override {
        model.SetRowCount(count);
        model.EndRows();
    }
    void ShowFailure(const SearchFailure& failure) override { QFAIL(failure.reason.c_str()); }
};

// The code and label bytes of each line of a base with CR LF line ends, as a search finds them.
struct BaseRow {
    std::size_t codeStart, codeLength, labelStart, labelLength;
};

}  // namespace

class TestGridViews : public QObject {
    Q_OBJECT

private slots:
    void rowsViewTheirSearchUntilNoRowPointsIntoIt();
    void manyEarlierSearchesKeepTheirRows();
    void foundLinesMakeTheRowsPutRowMakes();
    void bufferedBaseShowsTheSameCellsAsAMappedOne_data();
    void bufferedBaseShowsTheSameCellsAsAMappedOne();
    void baseChangedOnDiskWhileShown_data();
    void baseChangedOnDiskWhileShown();
};

void TestGridViews::rowsViewTheirSearchUntilNoRowPointsIntoIt() {
    ResultGridModel model;
    const std::weak_ptr<const void> first =
        PutSearch(model, {"A00;CHOLERA", "A01;FIEVRE", "A02;AUTRE \xC9TAT", "A03;X", "A04;Y"}, 0);
    // The row keeps the label as the base holds it; lower-cased only on its way out.
    const auto* base = static_cast<const std::string*>(first.lock().get());
    QCOMPARE(model.RawLabel(2).data(), base->data() + 29);
    QCOMPARE(model.RawLabel(2), std::string_view("AUTRE \xC9TAT"));
    QCOMPARE(model.Label(2), std::string("autre \xC9tat"));
    QCOMPARE(model.CellText(2, 2), QStringLiteral("autre État"));
    QCOMPARE(model.CellText(2, 1), QStringLiteral("A02"));

    // A narrower search empties its first rows only: the rows beyond still read the first search.
    const std::weak_ptr<const void> second = PutSearch(model, {"B00;BRUCELLOSE"}, 2);
    QVERIFY(!first.expired());
    QCOMPARE(model.CellText(0, 2), QStringLiteral("brucellose"));
    QCOMPARE(model.Code(1), std::string_view());
    QCOMPARE(model.Code(4), std::string_view("A04"));
    model.ClearRows(0, 3);
    QVERIFY(!first.expired());
    QVERIFY(second.expired());
    model.ClearRows(3, 2);
    QVERIFY(first.expired());

    // A search that shows nothing lets its content go once over.
    QVERIFY(PutSearch(model, {}, 5).expired());
}

void TestGridViews::manyEarlierSearchesKeepTheirRows() {
    // Each search shorter than the one before, nothing emptied: every search keeps rows of its
    // own, more searches than the model keeps contents.
    ResultGridModel model;
    std::vector<std::weak_ptr<const void>> keepers;
    const int searches = 9;
    for (int search = 0; search < searches; ++search) {
        const std::string prefix = Joined({"S", std::to_string(search), "-"});
        keepers.push_back(PutSearch(model, Lines(prefix.c_str(), 3 * (searches - search)), 0));
    }
    model.SetRowCount(3 * searches);
    for (int row = 0; row < 3 * searches; ++row) {
        const int search = searches - 1 - row / 3;
        const std::string prefix = Joined({"S", std::to_string(search), "-"});
        QCOMPARE(model.Code(row), std::string_view(Joined({prefix, std::to_string(row)})));
        QCOMPARE(model.CellText(row, 2), QString::fromStdString(Lowered(Joined({"LABEL ", prefix}))));
    }
    int alive = 0;
    for (const auto& keeper : keepers) alive += keeper.expired() ? 0 : 1;
    QVERIFY2(alive < searches, "earlier searches are folded into a copy");
    model.ClearRows(0, 3 * searches);
    for (const auto& keeper : keepers) QVERIFY(keeper.expired());
}

void TestGridViews::foundLinesMakeTheRowsPutRowMakes() {
    // A piece's findings as a parallel scan hands them on: coded lines, an empty code, no ';' at
    // all, a code of several ';', over rows of an earlier search.
    const std::vector<std::string> lines = {"A00;CHOLERA", ";SANS CODE", "SANS POINT-VIRGULE", "A01;X;Y;", "B;"};
    auto bytes = std::make_shared<std::string>();
    std::vector<FoundLine> found;
    for (const std::string& line : lines) {
        const std::size_t semicolon = line.find(';');
        found.push_back({bytes->size(), line.size(), semicolon == std::string::npos ? FoundLine::kNoCode : semicolon,
                         static_cast<std::int64_t>(found.size() + 1)});
        *bytes += line + "\r\n";
    }
    ResultGridModel byRow, together;
    const std::weak_ptr<const void> earlier = PutSearch(together, Lines("E", 9), 0);
    PutSearch(byRow, Lines("E", 9), 0);
    for (ResultGridModel* model : {&byRow, &together}) {
        model->ClearRows(0, 2);
        model->BeginRows(KeptContent{bytes, *bytes});
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Match match = FoundLines{*bytes, found, 0, *bytes, 0}.At(i);
        byRow.PutRow(static_cast<int>(i + 1), match.code, match.label);
    }
    together.PutRows(1, FoundLines{*bytes, found, 0, *bytes, 0});
    for (ResultGridModel* model : {&byRow, &together}) model->EndRows();
    const std::weak_ptr<const void> kept = bytes;
    bytes.reset();
    for (int row = 0; row < 9; ++row) {
        const QByteArray where = QByteArray("row ") + QByteArray::number(row);
        QVERIFY2(together.Code(row) == byRow.Code(row), where);
        QVERIFY2(together.RawLabel(row) == byRow.RawLabel(row), where);
        // The found rows view the very bytes PutRow's rows view.
        if (row >= 1 && row <= 5) QVERIFY2(together.RawLabel(row).data() == byRow.RawLabel(row).data(), where);
    }
    QCOMPARE(together.Code(2), std::string_view());
    QCOMPARE(together.RawLabel(2), std::string_view("SANS CODE"));
    QCOMPARE(together.RawLabel(3), std::string_view("SANS POINT-VIRGULE"));
    QCOMPARE(together.Code(4), std::string_view("A01"));
    QCOMPARE(together.RawLabel(4), std::string_view("X;Y;"));
    // The rows hold the content, and the earlier search's rows beyond them hold its own.
    QVERIFY(!kept.expired());
    QVERIFY(!earlier.expired());
    together.ClearRows(0, 6);
    byRow.ClearRows(0, 6);
    QVERIFY(kept.expired());
    QVERIFY(!earlier.expired());

    // Lines of another content than the one kept are copied, as PutRow copies them.
    const std::string other = "C9;COPIE\r\n";
    const FoundLine copied[] = {{0, 8, 2, 1}};
    together.PutRows(0, FoundLines{other, copied, 0, other, 0});
    QCOMPARE(together.Code(0), std::string_view("C9"));
    QCOMPARE(together.RawLabel(0), std::string_view("COPIE"));
    QVERIFY(together.RawLabel(0).data() < other.data() || together.RawLabel(0).data() >= other.data() + other.size());
}

void TestGridViews::bufferedBaseShowsTheSameCellsAsAMappedOne_data() {
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<QByteArray>("term");
    QTest::newRow("CR LF") << QByteArray("A00;CHOLERA\r\nA01;FIEVRE CHOLERA\r\nB;AUTRE\r\n") << QByteArray("CHOLERA");
    QTest::newRow("CR, last line unended") << QByteArray("A00;CHOLERA\rA01;CHOLERA SAI") << QByteArray("CHOLERA");
    QTest::newRow("no code, empty code, two ';'")
        << QByteArray("CHOLERA SANS CODE\r\n;CHOLERA CODE VIDE\r\nB;CHOLERA;DEUX\r\n") << QByteArray("CHOLERA");
    QTest::newRow("LF inside a line") << QByteArray("A;CHOLERA\nSUITE\rB;CHOLERA\n\r\n") << QByteArray("CHOLERA");
    QTest::newRow("Ctrl-Z ends the content")
        << QByteArray("A;CHOLERA\r\nB;CHOL\xC9RA \xC9T\xC9\x1A;C;CHOLERA\r\n") << QByteArray("CHOL");
    QTest::newRow("NUL bytes") << QByteArray("A\0B;CHOLERA\0X\r\n", 15) << QByteArray("CHOLERA");
    QTest::newRow("long label") << QByteArray("Z;CHOLERA " + QByteArray(3000, 'X')) << QByteArray("CHOLERA");
}

void TestGridViews::bufferedBaseShowsTheSameCellsAsAMappedOne() {
    QFETCH(QByteArray, base);
    QFETCH(QByteArray, term);
    WorkFolder folder;
    WorkFolder::WriteBytes("CIM97.CSV", base.toStdString());
    const auto search = [&](SourceSettings::Access access, ModelDisplay& display) {
        SearchState state;
        state.BaseLineCount = 10;
        SearchRequest request;
        request.sourceFile = "CIM97.CSV";
        request.fields = {term.toStdString(), "", "", "", "", ""};
        request.reading.access = access;
        RunWindowSearch(state, request, display);
        return state;
    };
    ModelDisplay mapped, buffered;
    const SearchState state = search(SourceSettings::Access::MapWhenPossible, mapped);
    search(SourceSettings::Access::ReadOnly, buffered);
    QVERIFY(state.ResultCount > 0);
    QCOMPARE(buffered.model.rowCount(), mapped.model.rowCount());
    for (int row = 0; row < state.ResultCount; ++row) {
        QCOMPARE(buffered.model.Code(row), mapped.model.Code(row));
        QCOMPARE(buffered.model.RawLabel(row), mapped.model.RawLabel(row));
        for (int column = 0; column < ResultGridModel::kColumnCount; ++column) {
            QCOMPARE(buffered.model.CellText(row, column), mapped.model.CellText(row, column));
            QCOMPARE(buffered.model.WholeCellText(row, column), mapped.model.WholeCellText(row, column));
        }
    }
    const QueryFields fields{term.toStdString()};
    QCOMPARE(BuildReport(fields, state, GridReportRows<ResultGridModel>(buffered.model)),
             BuildReport(fields, state, GridReportRows<ResultGridModel>(mapped.model)));
}

void TestGridViews::baseChangedOnDiskWhileShown_data() {
    // The file's new length, or -1 when a new file is renamed over it.
    QTest::addColumn<qint64>("length");
    QTest::newRow("cut to nothing") << qint64{0};
    QTest::newRow("cut inside a line of the second page") << qint64{5000};
    QTest::newRow("cut at a page's end") << qint64{8192};
    QTest::newRow("cut among the rows beyond the row count") << qint64{28000};
    QTest::newRow("replaced by a new file") << qint64{-1};
}

void TestGridViews::baseChangedOnDiskWhileShown() {
    QFETCH(qint64, length);
    WorkFolder folder;
    std::string bytes;
    std::vector<BaseRow> rows;
    for (int i = 0; i < 700; ++i) {
        const std::string code = Joined({"K", std::to_string(10000 + i)});
        const std::string label =
            Joined({"FRACTURE NUMERO ", std::to_string(i), i < 100 ? " DU FEMUR DROIT" : " DU FEMUR GAUCHE"});
        rows.push_back({bytes.size(), code.size(), bytes.size() + code.size() + 1, label.size()});
        bytes += Joined({code, ";", label, "\r\n"});
    }
    WorkFolder::WriteBytes("CIM97.CSV", bytes);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Rows 501 to 699 of a first search stay beyond the row count of a second, narrower one,
    // which lets the first one's mapped pages go from memory.
    const auto search = [&](const QString& term) {
        Control<UpperCaseEdit>(form, "Trouve1")->clear();
        QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), term);
        talvane::MessageBox::Recorder boxes;
        QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    };
    search(QStringLiteral("FRACTURE"));
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("700"));
    search(QStringLiteral("DROIT"));
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("100"));

    // What the rows read from then on: their bytes where the file still has them, zero bytes
    // where it lost them; a file renamed over the base leaves the rows as they were.
    std::string shown = bytes;
    if (length >= 0) {
        QVERIFY(QFile::resize(QStringLiteral("CIM97.CSV"), length));
        for (std::size_t i = static_cast<std::size_t>(length); i < shown.size(); ++i) shown[i] = '\0';
    } else {
        WorkFolder::WriteBytes("NEW.CSV", "Z00;AUTRE FICHIER\r\n");
        QVERIFY(std::rename("NEW.CSV", "CIM97.CSV") == 0);
    }

    ResultGridView* grid = Control<ResultGridView>(form, "Grid1");
    QVERIFY(!grid->viewport()->grab().isNull());
    QString copied;
    std::string reportRows;
    for (int i = 0; i < 700; ++i) {
        if (i >= 100 && i <= 500) continue;  // emptied by the second search
        const BaseRow& row = rows[static_cast<std::size_t>(i)];
        const std::string code = shown.substr(row.codeStart, row.codeLength);
        const std::string label = Lowered(shown.substr(row.labelStart, row.labelLength));
        QCOMPARE(form.GridModel()->CellText(i, 1), FromCp1252(code));
        QCOMPARE(form.GridModel()->WholeCellText(i, 2), FromCp1252(label));
        if (i >= 100) continue;
        copied += FromCp1252(code) + QLatin1Char('\t') + FromCp1252(label) + QLatin1Char('\n');
        reportRows += Joined({code, " - ", label, "\r\n"});
    }
    grid->setFocus();
    grid->selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);

    // The edition page of the last row shown.
    const int last = 99;
    grid->scrollTo(form.GridModel()->index(last, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(form.GridModel()->index(last, 2)).center());
    QCOMPARE(Control<QLabel>(form, "CCode")->text(), FromCp1252(shown.substr(rows[99].codeStart, rows[99].codeLength)));

    const std::string report =
        BuildReport(form.QueryFieldBytes(), form.State(), GridReportRows<ResultGridModel>(*form.GridModel()));
    QVERIFY(report.size() > reportRows.size());
    QCOMPARE(report.substr(report.size() - reportRows.size()), reportRows);
    QTemporaryFile pdf(QDir::temp().filePath(QStringLiteral("grid-views-XXXXXX.pdf")));
    QVERIFY(pdf.open());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf.fileName());
    QCOMPARE(PrintReport(printer, report, DefaultPrintFont(), Qt::black), QString());
}

QTEST_MAIN(TestGridViews)
#include "tst_grid_views.moc"
