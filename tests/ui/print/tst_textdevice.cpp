// The page flow of the printer text device, against a page with fixed metrics: every character is
// 10 units wide except 'W' (30) and 'i' (5); the font is 20 units high, so a line holding text is
// 22 units high and an empty line 20; tab stops are 80 units apart.
#include <QtTest>

#include "PrinterTextDevice.h"
#include "Report.h"

using namespace talvane;

namespace {

// Checks the page flow by recording it as text: the surface turns its draw and page calls into log
// entries, and Run feeds a byte stream to the device, closes it and adds the final position. A
// page break is remembered when a line ends too low but is carried out only when more output
// arrives, so a job may end without a blank sheet. The table in flow_data covers single rules with
// small streams, then the last two tests run a whole report and a surface that refuses a page.
class FixedSurface final : public talvane::TextSurface {
public:
    FixedSurface(int width, int height) : width_(width), height_(height) {}

    int TextWidth(QStringView text) const override {
        int width = 0;
        for (const QChar ch : text) width += ch == u'W' ? 30 : ch == u'i' ? 5 : 10;
        return width;
    }
    int FontHeight() const override { return 20; }
    int AverageCharWidth() const override { return 10; }
    int PageWidth() const override { return width_; }
    int PageHeight() const override { return height_; }
    void DrawText(int x, int y, QStringView text) override {
        // The text is filled in last, so a percent sign in it is not taken for a place marker. The
        // single space after the position is what the report test splits on.
        log << QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(text);
    }
    bool NewPage() override {
        // Logged before the answer is known, so a refused page leaves a "page" entry too. With
        // pagesLeft at 0 the first request already fails, and so do the later ones as the count
        // goes below zero.
        log << QStringLiteral("page");
        return pagesLeft-- > 0;
    }

    QStringList log;
    int pagesLeft = 1000;

private:
    int width_;
    int height_;
};

QStringList Run(FixedSurface& surface, const QByteArray& stream) {
    talvane::PrinterTextDevice device(surface);
    device.Write(std::string_view(stream.constData(), static_cast<std::size_t>(stream.size())));
    // Close comes before X and Y are read, so the position is the one the job ends on, and its
    // result covers failures met during Write.
    const bool closed = device.Close();
    // The final position goes into a copy; the surface's own log keeps only what the device asked
    // of it.
    QStringList log = surface.log;
    log << QStringLiteral("at %1,%2%3").arg(device.X()).arg(device.Y()).arg(closed ? "" : " failed");
    return log;
}

QByteArray Lines(const char* prefix, int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i) out += prefix + QByteArray::number(i) + "\r\n";
    return out;
}

class TestTextDevice : public QObject {
    Q_OBJECT

private slots:
    void flow_data();
    void flow();
    void longReportContinuesOnNextPagesWithoutHeadings();
    void pageThatCannotStartStopsTheFlow();
};

void TestTextDevice::flow_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("expected");

    // Two text lines and an empty one put EFi at 22 + 22 + 20 = 64, and its width is 10 + 10 + 5 =
    // 25.
    QTest::newRow("line heights: text, CR LF, empty line")
        << 300 << 1000 << QByteArray("AB\nCD\r\n\r\nEFi") << QStringList{"0,0 AB", "0,22 CD", "0,64 EFi", "at 25,64"};
    QTest::newRow("CR is ignored, even inside a line")
        << 300 << 1000 << QByteArray("A\rB\r\r\nC") << QStringList{"0,0 AB", "0,22 C", "at 10,22"};
    QTest::newRow("Windows-1252 bytes are decoded") << 300 << 1000 << QByteArray("R\xE9sultat \x80\x9C\n")
                                                    << QStringList{QString::fromUtf8("0,0 Résultat €œ"), "at 0,22"};
    // A ends at 10 and the tab goes to 80; B ends at 90, so two tabs go to 160, then 240. A tab
    // opening a line moves as well.
    QTest::newRow("tabs move to the next stop, 8 average widths apart")
        << 300 << 1000 << QByteArray("A\tB\t\tC\n\tD")
        << QStringList{"0,0 A", "80,0 B", "240,0 C", "80,22 D", "at 90,22"};
    QTest::newRow("a tab on a stop moves to the following one")
        << 300 << 1000 << QByteArray("AAAAAAAA\tB") << QStringList{"0,0 AAAAAAAA", "160,0 B", "at 170,0"};
    QTest::newRow("long text is cut after the last whole character that fits")
        << 100 << 1000 << QByteArray("ABCDEFGHIJKLMNO\nZ")
        << QStringList{"0,0 ABCDEFGHIJ", "0,22 KLMNO", "0,44 Z", "at 10,44"};
    // Seven A and one W make 70 + 30 = 100, the full width; the second W would end at 130 and goes
    // below.
    QTest::newRow("a character ending exactly at the page edge still fits")
        << 100 << 1000 << QByteArray("AAAAAAAWW\n") << QStringList{"0,0 AAAAAAAW", "0,22 W", "at 0,44"};
    QTest::newRow("text after a tab continues on the next line")
        << 100 << 1000 << QByteArray("AAAAA\tBBBBB") << QStringList{"0,0 AAAAA", "80,0 BB", "0,22 BBB", "at 30,22"};
    // Nine A end at 90 and the next stop is 160, beyond the width of 100, so not even one
    // character can be drawn on that line.
    QTest::newRow("nothing fits after a tab past the edge: the whole text goes below")
        << 100 << 1000 << QByteArray("AAAAAAAAA\tBC") << QStringList{"0,0 AAAAAAAAA", "0,22 BC", "at 20,22"};
    // At least one character is drawn on each line even when it is too wide, otherwise the cut
    // would never advance.
    QTest::newRow("a character wider than the page still moves on")
        << 25 << 1000 << QByteArray("WWA\n") << QStringList{"0,0 W", "0,22 W", "0,44 A", "at 0,66"};
    // The limit is 200 - 44 = 156. L6 ends at 154 and stays; L7 ends at 176, so the break comes
    // after it, not before.
    QTest::newRow("a text line ending lower than the height less twice its height breaks the page")
        << 300 << 200 << Lines("L", 10)
        << QStringList{"0,0 L0",   "0,22 L1",  "0,44 L2", "0,66 L3", "0,88 L4", "0,110 L5",
                       "0,132 L6", "0,154 L7", "page",    "0,0 L8",  "0,22 L9", "at 0,44"};
    // L7 calls for a break as above, and the position is already 0,0, but no "page" is logged
    // because nothing follows.
    QTest::newRow("a job ending right after a break leaves no blank sheet")
        << 300 << 200 << Lines("L", 8) << QStringList{"0,0 L0",   "0,22 L1",  "0,44 L2",  "0,66 L3", "0,88 L4",
                                                      "0,110 L5", "0,132 L6", "0,154 L7", "at 0,0"};
    // Ten empty lines end at exactly 200, which is not below the page height. The stricter limit
    // for text lines does not apply to them.
    QTest::newRow("empty lines down to the page height stay on the page")
        << 300 << 200 << QByteArray(10, '\n') + "X" << QStringList{"0,200 X", "at 10,200"};
    QTest::newRow("an empty line ending below the page height breaks the page")
        << 300 << 200 << QByteArray(11, '\n') + "X" << QStringList{"page", "0,0 X", "at 10,0"};
    QTest::newRow("after a break, an empty line then text")
        << 300 << 200 << QByteArray(10, '\n') + "X\n\nY" << QStringList{"0,200 X", "page", "0,20 Y", "at 10,20"};
    QTest::newRow("form feed starts a page at the top left")
        << 300 << 1000 << QByteArray("AB\fC\n\fD")
        << QStringList{"0,0 AB", "page", "0,0 C", "page", "0,0 D", "at 10,0"};
    // L7 leaves a break pending and the form feed asks for its own page; the two are not merged,
    // so X follows a blank page.
    QTest::newRow("form feed after a pending break: both pages start")
        << 300 << 200 << Lines("L", 8) + "\fX"
        << QStringList{"0,0 L0",   "0,22 L1",  "0,44 L2", "0,66 L3", "0,88 L4", "0,110 L5",
                       "0,132 L6", "0,154 L7", "page",    "page",    "0,0 X",   "at 10,0"};
}

void TestTextDevice::flow() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, expected);
    FixedSurface surface(width, height);
    QCOMPARE(Run(surface, stream), expected);
}

// The real report, 20 answers on pages 300 units high: the heading is printed once, the answers
// go on over the following pages with nothing added, and a long label wraps across the break.
void TestTextDevice::longReportContinuesOnNextPagesWithoutHeadings() {
    // The views returned point into these members, so each holds until the next call of the same
    // method. Code and label have separate buffers, so one row's two views can be used together.
    struct Rows final : talvane::ReportRows {
        mutable std::string code;
        mutable std::string label;
        std::string_view Code(std::int32_t row) const override {
            code = QStringLiteral("C%1").arg(row).toStdString();
            return code;
        }
        std::string_view Label(std::int32_t row) const override {
            label = row == 5 ? std::string(60, 'x') : std::string("l");
            return label;
        }
    } rows;
    talvane::SearchState state;
    state.CurrentSourceFile = "CIM97.CSV";
    state.ResultCount = 20;
    const std::string report = talvane::BuildReport(talvane::QueryFields{"OS"}, state, rows);

    FixedSurface surface(400, 300);
    const QStringList log = Run(surface, QByteArray::fromStdString(report));

    // Page 1: title, empty line (20 high), query, source, count, empty line, answers 0 to 4 and
    // the part of answer 5 that fits the width (40 characters); its line ends at 260 > 300 - 44.
    const QStringList firstPage = log.mid(0, log.indexOf("page"));
    // Four heading lines, answers 0 to 4 and the start of answer 5; empty lines draw nothing and
    // leave no entry.
    QCOMPARE(firstPage.size(), 10);
    QCOMPARE(firstPage[0], QStringLiteral("0,0 - Talvane des Diagnostics et Actes -"));
    QCOMPARE(firstPage[1], QString::fromUtf8("0,42 Résultat de la requète : OS/// ou ///"));
    QCOMPARE(firstPage[2], QString::fromUtf8("0,64 Base de données : CIM97.CSV"));
    QCOMPARE(firstPage[3], QString::fromUtf8("0,86 20 Occurences trouvées."));
    QCOMPARE(firstPage[4], QStringLiteral("0,128 C0 - l"));
    // "C5 - " takes 5 of the 40 characters, which leaves room for 35 of the 60 x; the other 25
    // open the next page.
    QCOMPARE(firstPage[9], QStringLiteral("0,238 C5 - ") + QString(35, u'x'));

    // Further pages: the rest of the long label at the top, then the answers in order, 12 lines
    // a page, nothing else.
    QStringList texts;
    QList<int> linesPerPage;
    // The slice starts at the first "page", so a counter exists before the first text is counted.
    for (const QString& entry : log.mid(firstPage.size())) {
        if (entry == "page")
            linesPerPage << 0;
        else if (!entry.startsWith("at ")) {
            texts << entry.section(' ', 1);
            ++linesPerPage.last();
        }
    }
    QStringList expected{QString(25, u'x')};
    for (int row = 6; row < 20; ++row) expected << QStringLiteral("C%1 - l").arg(row);
    QCOMPARE(texts, expected);
    // On a fresh page the eleventh line ends at 242 and the twelfth at 264, past 256, so the break
    // follows the twelfth. The 15 remaining lines split into 12 and 3.
    QCOMPARE(linesPerPage, (QList<int>{12, 3}));
    QCOMPARE(log[firstPage.size() + 1], QStringLiteral("0,0 ") + expected[0]);
}

// The first page needs no NewPage call, so L0 to L7 are drawn even with no page left. L8 then asks
// for the pending page and is refused: neither it nor the form feed and Z leave an entry, and
// Close reports the failure.
void TestTextDevice::pageThatCannotStartStopsTheFlow() {
    FixedSurface surface(300, 200);
    surface.pagesLeft = 0;
    const QStringList log = Run(surface, Lines("L", 9) + "\fZ");
    QCOMPARE(log.mid(7), (QStringList{"0,154 L7", "page", "at 0,0 failed"}));
}

}  // namespace

QTEST_GUILESS_MAIN(TestTextDevice)
#include "tst_textdevice.moc"
