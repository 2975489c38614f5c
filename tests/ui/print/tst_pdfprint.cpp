// The print job through Qt into a PDF file, read back with the poppler tools.
#include <QtTest>

#include <QColorDialog>
#include <QFontDialog>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

#include <vector>

#include "PrintTestSupport.h"
#include "Printing.h"
#include "Report.h"

namespace {

// The non-empty lines of the PDF's text, trailing spaces removed.
QStringList TextLines(const QString& pdf, int page = 0) {
    // With page 0 the whole document is read; a positive page gives the same number to -f and -l,
    // so only that page comes back. The final "-" sends the text to standard output.
    QStringList arguments{"-layout", "-enc", "UTF-8"};
    if (page > 0) arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    arguments << pdf << "-";
    QStringList lines;
    for (QString line : Tool("pdftotext", arguments).split('\n')) {
        // pdftotext ends each page with a form feed. Left in, it would stick to the first line of
        // the next page, or count as a line of its own at the end.
        line.remove('\f');
        while (line.endsWith(' ')) line.chop(1);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

// Font names in the PDF ("ABCDEF+LiberationSans" gives "LiberationSans").
QStringList Fonts(const QString& pdf) {
    QStringList names;
    // pdffonts prints two heading lines first, so the names start at index 2. A name without a "+"
    // prefix comes back whole.
    const QStringList lines = Tool("pdffonts", {pdf}).split('\n');
    for (const QString& line : lines.mid(2)) {
        if (line.trimmed().isEmpty()) continue;
        names << line.section(' ', 0, 0).section('+', -1);
    }
    return names;
}

int Pages(const QString& pdf) {
    const QString info = Tool("pdfinfo", {pdf});
    const QRegularExpressionMatch match =
        QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption).match(info);
    // -1 equals no page count, so a PDF that pdfinfo cannot read fails the caller's check.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class TestPdfPrint : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so every one of them gets a
    // new folder.
    void init();
    void reportLinesInOrderInArialByDefault();
    // Qt Test pairs this with the slot of the same name without "_data"; rename both together.
    void chosenFontIsUsed_data();
    void chosenFontIsUsed();
    void longListContinuesOnNextPages();
    void unwritableFileGivesFrenchErrorAndNoOutput();
    void fontDialogKeepsColourOnlyWhenConfirmed();
    void chosenColourReachesThePaper();

private:
    // The path comes back even when printing fails. The message goes to error if given, otherwise
    // to the test's log as a warning.
    QString Print(const std::string& stream, const QFont& font, const QColor& color, QString* error = nullptr);

    // Replacing the pointer deletes the previous folder with its PDFs, so a path from Print() is
    // good only within one test.
    std::unique_ptr<QTemporaryDir> dir_;
    int printed_ = 0;
};

void TestPdfPrint::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

QString TestPdfPrint::Print(const std::string& stream, const QFont& font, const QColor& color, QString* error) {
    const QString file = dir_->filePath(QStringLiteral("job%1.pdf").arg(++printed_));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    const QString message = talvane::PrintReport(printer, stream, font, color);
    if (error)
        *error = message;
    else if (!message.isEmpty())
        qWarning().noquote() << message;
    return file;
}

std::string SampleReport(Rows& rows) {
    // The bytes are Windows-1252: \xE9 is é and \x80 is €. A \x escape swallows every hex digit
    // after it, so a letter from a to f right behind one would need a split literal.
    rows.cells = {{"S72.0", "fracture du col du f\xE9mur"},
                  {"", "sans code \x80"},
                  {"S82.1", "fracture de l'extr\xE9mit\xE9 sup\xE9rieure du tibia"}};
    talvane::SearchState state;
    state.CurrentSourceFile = "CIM97.CSV";
    state.ResultCount = 3;
    // Only the first and fourth fields are filled. The heading must show them as "FRACTURE/// ou
    // /OS//", which checks the place of each field as well as its text.
    return talvane::BuildReport(talvane::QueryFields{"FRACTURE", "", "", "OS"}, state, rows);
}

void TestPdfPrint::reportLinesInOrderInArialByDefault() {
    Rows rows;
    const QString pdf = Print(SampleReport(rows), talvane::DefaultPrintFont(), Qt::black);
    QVERIFY(QFileInfo(pdf).size() > 0);
    // Four heading lines, then one line per row of SampleReport(). The row without a code is
    // expected[5], an index used again below, so a line added before it shifts that index.
    const QStringList expected{
        "- Talvane des Diagnostics et Actes -",
        QString::fromUtf8("Résultat de la requète : FRACTURE/// ou /OS//"),
        QString::fromUtf8("Base de données : CIM97.CSV"),
        QString::fromUtf8("3 Occurences trouvées."),
        QString::fromUtf8("S72.0 - fracture du col du fémur"),
        QString::fromUtf8(" - sans code €"),
        QString::fromUtf8("S82.1 - fracture de l'extrémité supérieure du tibia"),
    };
    QStringList lines = TextLines(pdf);
    // pdftotext keeps the left edge; the only indented line is the one starting with a space.
    for (QString& line : lines) line = line.trimmed() == expected[5].trimmed() ? expected[5] : line.trimmed();
    QCOMPARE(lines, expected);
    // The whole list is compared: a second font brought in for é or € would fail here.
    QCOMPARE(Fonts(pdf), QStringList{"LiberationSans"});
    QCOMPARE(Pages(pdf), 1);
}

void TestPdfPrint::chosenFontIsUsed_data() {
    QTest::addColumn<QFont>("dialogFont");
    QTest::addColumn<QString>("embedded");
    QFont mono("Liberation Mono", 12);
    QTest::newRow("Liberation Mono 12 pt") << mono << "LiberationMono";
    QFont serif("DejaVu Serif");
    // A font sized in pixels reports a point size of -1, which is what the pointSizeF() check in
    // the test rules out after ChosenPrintFont().
    serif.setPixelSize(11);  // a screen size in pixels still prints
    QTest::newRow("DejaVu Serif 11 px") << serif << "DejaVuSerif";
    QFont bold("Liberation Serif", 10, QFont::Bold);
    bold.setItalic(true);
    QTest::newRow("Liberation Serif bold italic") << bold << "LiberationSerif-BoldItalic";
}

void TestPdfPrint::chosenFontIsUsed() {
    QFETCH(QFont, dialogFont);
    QFETCH(QString, embedded);
    Rows rows;
    const QFont font = talvane::ChosenPrintFont(dialogFont);
    QVERIFY(font.pointSizeF() > 0);
    const QString pdf = Print(SampleReport(rows), font, Qt::black);
    QCOMPARE(Fonts(pdf), QStringList{embedded});
    // Four heading lines and three answers: no line may wrap or vanish in any of the fonts.
    QCOMPARE(TextLines(pdf).size(), 7);
}

void TestPdfPrint::longListContinuesOnNextPages() {
    Rows rows;
    talvane::SearchState state;
    state.CurrentSourceFile = "CDAM97.CSV";
    state.ResultCount = 150;
    // Codes run from A000 to A149, always three digits, so the pattern and left(4) below fit each
    // of them.
    for (int row = 0; row < state.ResultCount; ++row)
        rows.cells.emplace_back(QStringLiteral("A%1").arg(row, 3, 10, QChar('0')).toStdString(), "acte");
    // One label far longer than a line: it continues on the next printed line.
    rows.cells[1].second = std::string(40, 'x') + " " + std::string(200, 'y') + " fin";
    const QString pdf =
        Print(talvane::BuildReport(talvane::QueryFields{"ACTE"}, state, rows), talvane::DefaultPrintFont(), Qt::black);

    const int pages = Pages(pdf);
    // With a single page the heading checks in the loop would never run.
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    QStringList all;
    for (int page = 1; page <= pages; ++page) {
        const QStringList lines = TextLines(pdf, page);
        QVERIFY(!lines.isEmpty());
        // The only wrapped label is in the second row, near the top of page one, so no later page
        // starts with the rest of a label.
        if (page > 1) {
            // No heading again: a page after the first starts with the next answer.
            QVERIFY2(lines.first().trimmed().startsWith('A'), qPrintable(lines.first()));
            QVERIFY(!lines.join('\n').contains("Talvane"));
        }
        all << lines;
    }
    QStringList codes;
    for (const QString& line : all) {
        // Headings and continuation lines do not match, so each answer counts once however many
        // lines it takes.
        if (QRegularExpression("^A\\d{3} - ").match(line.trimmed()).hasMatch()) codes << line.trimmed().left(4);
    }
    // The size is checked first because the loop below indexes codes up to 149.
    QCOMPARE(codes.size(), 150);
    for (int row = 0; row < 150; ++row) QCOMPARE(codes[row], QStringLiteral("A%1").arg(row, 3, 10, QChar('0')));

    // The long label: the first line ends within the y's, the next one carries on with them.
    const int at = all.indexOf(QRegularExpression("^\\s*A001 - x+ y+$"));
    // A break at the space before the y's would leave no y on the first line, so nothing would
    // match and at would be -1.
    QVERIFY2(at >= 0, qPrintable(all.mid(0, 10).join('\n')));
    QVERIFY2(QRegularExpression("^\\s*y+( fin)?$").match(all[at + 1]).hasMatch(), qPrintable(all[at + 1]));
    QString joined = all[at] + all[at + 1];
    // The y's may need a second or a third line. Without spaces both layouts give the same text, 5
    // + 40 + 200 + 3 = 248 characters, so a letter lost or doubled at a break shows.
    if (!joined.endsWith("fin")) joined += all[at + 2];
    joined.remove(' ');
    QCOMPARE(joined, QStringLiteral("A001-") + QString(40, 'x') + QString(200, 'y') + "fin");
}

void TestPdfPrint::unwritableFileGivesFrenchErrorAndNoOutput() {
    Rows rows;
    // The folder "absent" is never created, so the file cannot be opened, even by root. The
    // printer is built here because Print() picks its own file name.
    const QString missingFolder = dir_->filePath("absent/job.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(missingFolder);
    const QString message = talvane::PrintReport(printer, SampleReport(rows), talvane::DefaultPrintFont(), Qt::black);
    QVERIFY2(message.startsWith(QString::fromUtf8("L'impression n'a pas pu commencer sur le fichier « ")),
             qPrintable(message));
    QVERIFY(message.contains(missingFolder));
    QVERIFY(!QFileInfo::exists(missingFolder));
}

// Opens the font dialog, clicks its colour button, picks a colour in the colour dialog, browses
// to a font, then confirms or cancels the font dialog.
bool PickInFontDialog(QFontDialog& dialog, const QColor& colour, const QFont& font, bool confirm) {
    bool clicked = false;
    // Queued now, run once ExecPrintFontDialog() below has started the dialog's event loop.
    // Capturing by reference works because that call returns only after the dialog closes.
    QTimer::singleShot(0, &dialog, [&] {
        auto* button = dialog.findChild<QPushButton*>("talvanePrintColorButton");
        if (!button) {
            // Closing the dialog lets the call below return instead of waiting forever; clicked
            // stays false and the helper reports failure.
            dialog.reject();
            return;
        }
        // This must be queued before the click: the click opens the colour dialog, whose own event
        // loop runs the timer while mouseClick() is still waiting.
        QTimer::singleShot(0, &dialog, [&] {
            auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!colours) return;
            colours->setCurrentColor(colour);
            colours->accept();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        clicked = true;
        dialog.setCurrentFont(font);
        if (confirm)
            dialog.accept();
        else
            dialog.reject();
    });
    const bool confirmed = talvane::ExecPrintFontDialog(dialog);
    // clicked is needed too: when confirm is false, a missing button would otherwise look like a
    // successful cancel.
    return clicked && confirmed == confirm;
}

void TestPdfPrint::fontDialogKeepsColourOnlyWhenConfirmed() {
    QFontDialog dialog(QFont("Liberation Sans", 8));
    const QColor windowText = dialog.palette().color(QPalette::WindowText);
    QCOMPARE(talvane::PrintFontColor(dialog), windowText);
    const QFont mono("Liberation Mono", 14);
    const QFont serif("Liberation Serif", 12);

    // Red is accepted in the colour dialog, yet cancelling the font dialog must undo it along with
    // the font.
    QVERIFY(PickInFontDialog(dialog, Qt::red, mono, false));
    QCOMPARE(talvane::PrintFontColor(dialog), windowText);
    QCOMPARE(dialog.currentFont().family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(dialog.currentFont().pointSize(), 8);

    QVERIFY(PickInFontDialog(dialog, Qt::red, mono, true));
    QCOMPARE(talvane::PrintFontColor(dialog), QColor(Qt::red));
    QCOMPARE(dialog.currentFont().family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(dialog.currentFont().pointSize(), 14);

    // Opened again: one colour button only, and cancelling keeps red and the mono font.
    QVERIFY(PickInFontDialog(dialog, Qt::blue, serif, false));
    // Cancelling goes back to the last confirmed choice, not to the colour and font the dialog was
    // created with.
    QCOMPARE(talvane::PrintFontColor(dialog), QColor(Qt::red));
    QCOMPARE(dialog.currentFont().family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(dialog.findChildren<QPushButton*>("talvanePrintColorButton").size(), 1);
}

// Red text: the rendered page holds red pixels and no dark grey ones.
void TestPdfPrint::chosenColourReachesThePaper() {
    Rows rows;
    // At 40 dpi, 24 points are about 13 pixels high, so the bold strokes keep pixels of full
    // colour; small text would be mostly blended edges.
    QFont big("Liberation Sans", 24, QFont::Bold);
    const QString pdf = Print(SampleReport(rows), big, QColor(200, 0, 0));
    const QString prefix = dir_->filePath("page");
    Tool("pdftoppm", {"-r", "40", "-f", "1", "-l", "1", pdf, prefix});
    const QDir folder(dir_->path());
    // pdftoppm adds the page number to the prefix, with a varying number of digits, hence the
    // wildcard.
    const QStringList images = folder.entryList({"page*.ppm"});
    QCOMPARE(images.size(), 1);
    const QImage image(folder.filePath(images.first()));
    QVERIFY(!image.isNull());
    int red = 0, grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edges mix the ink with white: halfway, (200, 0, 0) becomes about (228, 128,
            // 128), which neither test counts. Red stays at 200 or more in such a mix, so only
            // other ink can count as grey.
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100) ++red;
            if (c.red() < 100 && c.green() < 100 && c.blue() < 100) ++grey;
        }
    }
    QVERIFY2(red > 100, qPrintable(QString::number(red)));
    QCOMPARE(grey, 0);
}

}  // namespace

QTEST_MAIN(TestPdfPrint)
#include "tst_pdfprint.moc"
