// The answers as a PDF document, read back with the poppler tools: each answer once and in order,
// its label wrapped at words under the label column, the footer of every page, the margins, the
// title and creator; and the files it cannot write.
#include <QtTest>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QXmlStreamReader>

#include <algorithm>
#include <string>
#include <vector>

#include "AnswersDocument.h"
#include "Cp1252.h"
#include "FileSizeLimit.h"
#include "PdfAuthor.h"
#include "PdfDocument.h"
#include "PrintTestSupport.h"
#include "Printing.h"

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

struct Word {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The words of one line of a page, left to right.
struct Line {
    std::vector<Word> words;
    QString Text() const {
        QStringList texts;
        for (const Word& word : words) texts << word.text;
        return texts.join(' ');
    }
};

struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
    std::vector<Line> lines;  // top to bottom
};

// The pages of a PDF as pdftotext -bbox gives their words, gathered in lines by their baseline.
std::vector<Page> ReadPages(const QString& pdf) {
    std::vector<Page> pages;
    QXmlStreamReader xml(Tool("pdftotext", {"-bbox", pdf, "-"}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes at = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            pages.push_back({at.value("width").toDouble(), at.value("height").toDouble(), {}, {}});
        } else if (xml.name() == QLatin1String("word") && !pages.empty()) {
            Word word{{},
                      at.value("xMin").toDouble(),
                      at.value("yMin").toDouble(),
                      at.value("xMax").toDouble(),
                      at.value("yMax").toDouble()};
            word.text = xml.readElementText();
            pages.back().words.push_back(word);
        }
    }
    for (Page& page : pages) {
        std::vector<Word> words = page.words;
        std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
            return a.yMax < b.yMax - 1 || (std::abs(a.yMax - b.yMax) <= 1 && a.xMin < b.xMin);
        });
        for (const Word& word : words) {
            if (page.lines.empty() || std::abs(page.lines.back().words.front().yMax - word.yMax) > 1)
                page.lines.emplace_back();
            page.lines.back().words.push_back(word);
        }
    }
    return pages;
}

QString Info(const QString& pdf, const QString& field) {
    const QRegularExpressionMatch match =
        QRegularExpression("^" + field + ":\\s+(.*)$", QRegularExpression::MultilineOption)
            .match(Tool("pdfinfo", {"-enc", "UTF-8", pdf}));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QString Decoded(const std::string& bytes) { return QString::fromStdU16String(cp1252::Decode(bytes)); }

// A label of `words` words, "motNNN" each, as the grid gives labels.
std::string Words(int count, int first = 0) {
    QStringList words;
    for (int i = 0; i < count; ++i) words << QStringLiteral("mot%1").arg(first + i);
    return words.join(' ').toStdString();
}

// The answers a document was made from, and what the query's fields said.
struct Fixture {
    Rows rows;
    PdfDocumentContent Document() const {
        RecentQuery query;
        query.fields = {"FRACTURE", "", "", QString::fromUtf8("FÉMUR"), "", ""};
        query.count = static_cast<std::int32_t>(rows.cells.size());
        return AnswersDocument(query, "CIM97.CSV", rows, QLocale::c(), QDate(2026, 12, 14));
    }
};

// Reads a label's words back from its lines: each line's words follow the expected ones in order,
// and a line breaks inside a word only when that word is wider than the column, alone on the line.
// Returns an empty string when the lines give the label, else what went wrong.
QString LabelFault(const std::vector<QStringList>& lines, const QStringList& expected, double column,
                   const std::vector<double>& lineWidths) {
    qsizetype next = 0;
    QString rest;  // what is left of a word cut at the end of the previous line
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (qsizetype w = 0; w < lines[i].size(); ++w) {
            const QString& word = lines[i][w];
            const QString awaited = rest.isEmpty() ? (next < expected.size() ? expected[next] : QString()) : rest;
            if (word == awaited) {
                if (rest.isEmpty()) ++next;
                rest.clear();
                continue;
            }
            const bool cutHere = lines[i].size() == 1 && awaited.startsWith(word) && i + 1 < lines.size();
            if (!cutHere) return QStringLiteral("line %1: '%2' where '%3' was awaited").arg(i).arg(word, awaited);
            if (lineWidths[i] < column * 0.9)
                return QStringLiteral("line %1: '%2' cut though the column had room").arg(i).arg(word);
            if (rest.isEmpty()) ++next;
            rest = awaited.mid(word.size());
        }
    }
    if (!rest.isEmpty() || next != expected.size()) return QStringLiteral("the label ends early");
    return QString();
}

}  // namespace

class TestPdfDocument : public QObject {
    Q_OBJECT

private slots:
    void readsAsADocument_data();
    void readsAsADocument();
    void titleAndCreator();
    void authorAppendedToWhatQtWrote();
    void failuresNameTheFileAndLeaveNothingWrong_data();
    void failuresNameTheFileAndLeaveNothingWrong();
};

void TestPdfDocument::readsAsADocument_data() {
    QTest::addColumn<std::vector<std::pair<std::string, std::string>>>("answers");
    QTest::addColumn<int>("minimumPages");
    QTest::newRow("short labels")
        << std::vector<std::pair<std::string, std::string>>{{"S72.0", "fracture du col du femur"},
                                                            {"S72.1", "fracture pertrochanterienne"},
                                                            {"A00", "cholera"}}
        << 1;
    // Rare, but the bases hold labels this long.
    const std::string longLabel = Words(80);
    QVERIFY(longLabel.size() >= 443);
    QTest::newRow("a 443-character label")
        << std::vector<std::pair<std::string, std::string>>{{"Q87.8", longLabel.substr(0, 443)}, {"Q87.9", "autre"}}
        << 1;
    QTest::newRow("a word longer than the column")
        << std::vector<std::pair<std::string, std::string>>{{"T14.0",
                                                             "lesion " + std::string(140, 'x') + "y fin de libelle"},
                                                            {"T14.1", "plaie ouverte"}}
        << 1;
    QTest::newRow("accented Windows-1252 labels")
        << std::vector<
               std::pair<std::string, std::string>>{{"S72.0",
                                                     "fracture du col du f\xE9mur \xE0 gauche, \x9C"
                                                     "d\xE8me \x80 \x8C \x9F \xAB guillemets \xBB \x89 \x85 \x96"},
                                                    {"Z99.9", "d\xE9pendance envers un \xE9quipement \xE9lectrique"}}
        << 1;
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 150; ++i)
        many.emplace_back(QStringLiteral("S%1").arg(100 + i).toStdString(), "fracture ouverte " + Words(30, i));
    QTest::newRow("several pages") << many << 3;
}

void TestPdfDocument::readsAsADocument() {
    using Answers = std::vector<std::pair<std::string, std::string>>;
    QFETCH(Answers, answers);
    QFETCH(int, minimumPages);
    Fixture fixture;
    fixture.rows.cells = answers;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("reponses.pdf");
    QCOMPARE(WritePdfDocument(pdf, fixture.Document(), DefaultPrintFont(), Qt::black), QString());

    const std::vector<Page> pages = ReadPages(pdf);
    QVERIFY2(static_cast<int>(pages.size()) >= minimumPages, qPrintable(QString::number(pages.size())));

    // The first page begins with the title and the query.
    const std::vector<Line>& first = pages.front().lines;
    QVERIFY(first.size() > 4);
    QCOMPARE(first[0].Text(), QString::fromUtf8("Talvane — Diagnostics — FRACTURE ou FÉMUR"));
    QCOMPARE(first[1].Text(), "Base : Diagnostics (CIM97.CSV)");
    QCOMPARE(first[2].Text(), QString::fromUtf8("Recherche : FRACTURE ou FÉMUR"));
    QCOMPARE(first[3].Text(), QStringLiteral("%1 réponse%2").arg(answers.size()).arg(answers.size() > 1 ? "s" : ""));

    const double margin = 15 * kPointsPerMm;
    const int count = static_cast<int>(pages.size());
    struct Entry {
        QString code;
        std::vector<QStringList> lines;
        std::vector<double> widths;
        double labelX = 0;
        int page = 0;
    };
    std::vector<Entry> entries;
    double labelColumn = -1;  // where every label line starts
    double rightEdge = 0;
    for (int p = 0; p < count; ++p) {
        const Page& page = pages[static_cast<std::size_t>(p)];
        rightEdge = page.width - kDocumentMarginMm * kPointsPerMm;
        for (const Word& word : page.words) {
            QVERIFY2(word.xMin >= margin && word.yMin >= margin && page.width - word.xMax >= margin &&
                         page.height - word.yMax >= margin,
                     qPrintable(QStringLiteral("page %1: '%2' at %3,%4 - %5,%6")
                                    .arg(p + 1)
                                    .arg(word.text)
                                    .arg(word.xMin)
                                    .arg(word.yMin)
                                    .arg(word.xMax)
                                    .arg(word.yMax)));
        }
        // The footer: the date, the query and the page's number out of all.
        QVERIFY(page.lines.size() >= 2);
        QCOMPARE(page.lines.back().Text(),
                 QString::fromUtf8("14/12/2026 — FRACTURE ou FÉMUR page %1 / %2").arg(p + 1).arg(count));

        const std::size_t firstBody = p == 0 ? 4 : 0;
        for (std::size_t l = firstBody; l + 1 < page.lines.size(); ++l) {
            const std::vector<Word>& words = page.lines[l].words;
            const double codeX = page.lines[firstBody].words.front().xMin;
            const bool startsEntry = std::abs(words.front().xMin - codeX) < 0.5;
            if (startsEntry) {
                QVERIFY2(words.size() >= 2, qPrintable(page.lines[l].Text()));
                entries.push_back({words.front().text, {}, {}, words[1].xMin, p});
            }
            QVERIFY2(!entries.empty(), qPrintable(page.lines[l].Text()));
            // Each of these answers fits on a page: none is split across two.
            QVERIFY2(entries.back().page == p, qPrintable(page.lines[l].Text()));
            const std::size_t labelStart = startsEntry ? 1 : 0;
            if (labelColumn < 0) labelColumn = words[labelStart].xMin;
            // Continuation lines, as first lines, start at the label column, never under the code.
            QVERIFY2(std::abs(words[labelStart].xMin - labelColumn) < 0.5,
                     qPrintable(QStringLiteral("page %1: '%2' starts at %3, the labels at %4")
                                    .arg(p + 1)
                                    .arg(page.lines[l].Text())
                                    .arg(words[labelStart].xMin)
                                    .arg(labelColumn)));
            QVERIFY2(words.back().xMax <= rightEdge + 0.5, qPrintable(page.lines[l].Text()));
            QStringList texts;
            for (std::size_t w = labelStart; w < words.size(); ++w) texts << words[w].text;
            entries.back().lines.push_back(texts);
            entries.back().widths.push_back(words.back().xMax - words[labelStart].xMin);
        }
    }

    // Every answer once, in the report's order, its label whole.
    QCOMPARE(entries.size(), answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        QCOMPARE(entries[i].code, Decoded(answers[i].first));
        const QStringList expected = Decoded(answers[i].second).split(' ', Qt::SkipEmptyParts);
        const QString fault = LabelFault(entries[i].lines, expected, rightEdge - labelColumn, entries[i].widths);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(entries[i].code, fault)));
    }
}

void TestPdfDocument::titleAndCreator() {
    Fixture fixture;
    fixture.rows.cells = {{"S72.0", "fracture du col du f\xE9mur"}};
    QTemporaryDir dir;
    const QString pdf = dir.filePath("reponses.pdf");
    QCOMPARE(WritePdfDocument(pdf, fixture.Document(), DefaultPrintFont(), Qt::black), QString());
    QCOMPARE(Info(pdf, "Title"), QString::fromUtf8("Talvane — Diagnostics — FRACTURE ou FÉMUR"));
    QCOMPARE(Info(pdf, "Creator"), "Talvane");
    // The author, added after Qt's writer, read back as every reader reads the document.
    QVERIFY(!DocumentAuthor().isEmpty());
    QCOMPARE(Info(pdf, "Author"), DocumentAuthor());
    QCOMPARE(Info(pdf, "Pages"), "1");
    QCOMPARE(Info(pdf, "Page size"), "595 x 842 pts (A4)");
}

// The author goes in as an update at the end of the file: every byte Qt wrote stays, and an
// author outside Latin-1 reads back whole; what is not a PDF of Qt's comes back as it was.
void TestPdfDocument::authorAppendedToWhatQtWrote() {
    QBuffer made;
    made.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&made);
        writer.setTitle(QStringLiteral("Réponses (FÉMUR)"));
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("S72.0 fracture du col"));
    }
    const QString author = QString::fromUtf8("Élise Dupré-Ŝ (équipe)");
    const QByteArray updated = WithAuthor(made.data(), author);
    QVERIFY(updated.startsWith(made.data()));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("auteur.pdf");
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(updated);
    file.close();
    QCOMPARE(Info(pdf, "Author"), author);
    QCOMPARE(Info(pdf, "Title"), QString::fromUtf8("Réponses (FÉMUR)"));
    QCOMPARE(Tool("pdftotext", {pdf, "-"}).trimmed(), QStringLiteral("S72.0 fracture du col"));
    QCOMPARE(WithAuthor(updated, QStringLiteral("autre")), updated);  // an author already there stays

    for (const QByteArray& notQts : {QByteArray(), QByteArray("%PDF-1.4\nrien\n"), made.data().left(100)})
        QCOMPARE(WithAuthor(notQts, author), notQts);
    QCOMPARE(WithAuthor(made.data(), QString()), made.data());
}

void TestPdfDocument::failuresNameTheFileAndLeaveNothingWrong_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("a missing folder") << "absent/reponses.pdf"
                                      << QString::fromUtf8("Le fichier PDF « %1 » ne peut pas être créé : ") << false;
    QTest::newRow("a folder in the file's place")
        << "dossier.pdf" << QString::fromUtf8("Le fichier PDF « %1 » ne peut pas être créé : ") << false;
    // Nobody, root included, may create files at the top of /sys.
    QTest::newRow("a read-only folder") << "/sys/reponses.pdf"
                                        << QString::fromUtf8("Le fichier PDF « %1 » ne peut pas être créé : ") << false;
    QTest::newRow("a full disk") << "reponses.pdf"
                                 << QString::fromUtf8("Le fichier PDF « %1 » n'a pas pu être écrit : ") << true;
}

void TestPdfDocument::failuresNameTheFileAndLeaveNothingWrong() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, fullDisk);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("dossier.pdf"));
    const QString file = name.startsWith('/') ? name : dir.filePath(name);
    // A document already there stays whole when the new one cannot be written.
    const QByteArray before = "%PDF-1.4 le document d'avant";
    if (fullDisk) {
        QFile previous(file);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write(before);
    }
    Fixture fixture;
    for (int i = 0; i < 40; ++i)
        fixture.rows.cells.emplace_back(QStringLiteral("S72.%1").arg(i).toStdString(), Words(20, i));
    QString error;
    {
        std::unique_ptr<testing::FileSizeLimit> limit;
        if (fullDisk) limit = std::make_unique<testing::FileSizeLimit>(4096);
        error = WritePdfDocument(file, fixture.Document(), DefaultPrintFont(), Qt::black);
    }
    QVERIFY2(error.startsWith(message.arg(file)) && error.size() > message.arg(file).size() + 2, qPrintable(error));
    QVERIFY2(error.endsWith('.'), qPrintable(error));
    if (fullDisk) {
        QFile previous(file);
        QVERIFY(previous.open(QIODevice::ReadOnly));
        QCOMPARE(previous.readAll(), before);
    } else {
        QVERIFY(!QFileInfo(file).isFile());
    }
    // Nothing else is left behind: no part of a document, no temporary.
    const QStringList left = fullDisk ? QStringList{"dossier.pdf", "reponses.pdf"} : QStringList{"dossier.pdf"};
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), left);
}

QTEST_MAIN(TestPdfDocument)
#include "tst_pdf_document.moc"
