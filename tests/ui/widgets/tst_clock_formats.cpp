// The status bar's clock: the user's short date and long time, French ones under the C locale.

#include <QTest>

#include "ClockFormats.h"

using namespace talvane;

class TestClockFormats : public QObject {
    Q_OBJECT

private slots:
    void dateAndTime_data();
    void dateAndTime();
};

void TestClockFormats::dateAndTime_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("fr_FR") << QLocale(QStringLiteral("fr_FR")) << "14/12/2026"
                           << "10:43:02";
    QTest::newRow("en_US") << QLocale(QStringLiteral("en_US")) << "12/14/26"
                           << "10:43:02 AM";
    QTest::newRow("de_DE") << QLocale(QStringLiteral("de_DE")) << "14.12.26"
                           << "10:43:02";
    // No user locale: French rather than "14 Dec 2026".
    QTest::newRow("C") << QLocale::c() << "14/12/2026"
                       << "10:43:02";
}

void TestClockFormats::dateAndTime() {
    QFETCH(QLocale, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QCOMPARE(talvane::ClockDate(locale, QDate(2026, 12, 14)), date);
    QCOMPARE(talvane::ClockTime(locale, QTime(10, 43, 2)), time);
}

QTEST_GUILESS_MAIN(TestClockFormats)
#include "tst_clock_formats.moc"
