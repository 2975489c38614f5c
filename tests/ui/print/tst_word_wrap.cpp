// A label laid out in a column, against a measure where every character is one unit wide but
// 'W' (three units), in a column ten units wide.
#include <QtTest>

#include "WordWrap.h"

namespace {

qreal Units(QStringView text) {
    qreal width = 0;
    for (const QChar ch : text) width += ch == u'W' ? 3 : 1;
    return width;
}

}  // namespace

class TestWordWrap : public QObject {
    Q_OBJECT

private slots:
    void wrapsAtWords_data();
    void wrapsAtWords();
};

void TestWordWrap::wrapsAtWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "col femur" << QStringList{"col femur"};
    QTest::newRow("exactly the width") << "fracture a" << QStringList{"fracture a"};
    QTest::newRow("the word that does not fit goes below, whole")
        << "fracture du col du femur" << QStringList{"fracture", "du col du", "femur"};
    QTest::newRow("blanks between words become one space") << "  du \t col\r\n  du  " << QStringList{"du col du"};
    QTest::newRow("wide characters count their width") << "WWW ab WW" << QStringList{"WWW", "ab WW"};
    // The one word cut: wider than the column, it starts its own line and is cut after the last
    // character that fits; its tail goes on with the next word if that fits.
    QTest::newRow("a word wider than the column")
        << "os abcdefghijklmnopqrstuvwxy z" << QStringList{"os", "abcdefghij", "klmnopqrst", "uvwxy z"};
    QTest::newRow("the cut falls before the character that does not fit")
        << "aaaaaaaaaW" << QStringList{"aaaaaaaaa", "W"};
    QTest::newRow("no surrogate pair is halved")
        << QString::fromUtf8("abcdefghi\U0001D49Cx") << QStringList{"abcdefghi", QString::fromUtf8("\U0001D49Cx")};
    QTest::newRow("no words") << "   " << QStringList{""};
    QTest::newRow("empty") << "" << QStringList{""};
}

void TestWordWrap::wrapsAtWords() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(talvane::WrapAtWords(text, 10, Units), lines);
}

QTEST_MAIN(TestWordWrap)
#include "tst_word_wrap.moc"
