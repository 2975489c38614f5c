// The window's remembered folder read back without Qt, as the launcher reads it: each row is a
// folder the window remembers through QSettings, read by Qt and by the plain reader from the
// file QSettings wrote.

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "RecentFolders.h"
#include "SettingsFile.h"
#include "WindowSettings.h"

using namespace talvane;

// Checks that the plain reader agrees with Qt on where the settings file is and on the folder
// stored in it. Each data row is written through QSettings to a temporary INI file, then read back
// both ways. Qt's own reading is the reference, not the row's text.
class TestSettingsFile : public QObject {
    Q_OBJECT

private slots:
    void sameFileAsTheWindow();
    void folderWrittenByQt_data();
    void folderWrittenByQt();
};

void TestSettingsFile::sameFileAsTheWindow() {
    QCOMPARE(talvane::WindowSettings().fileName(), QString::fromStdString(talvane::WindowSettingsFile()));
}

void TestSettingsFile::folderWrittenByQt_data() {
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << QStringLiteral("/home/marie/bases");
    QTest::newRow("spaces") << QStringLiteral("/home/marie/bases 2025 ");
    QTest::newRow("leading space") << QStringLiteral("/ bases");
    // A bare comma separates list entries in QSettings' INI format.
    QTest::newRow("comma") << QStringLiteral("/home/marie/CIM, CDAM");
    QTest::newRow("semicolon and equals") << QStringLiteral("/home/a;b=c");
    QTest::newRow("accents") << QStringLiteral("/home/hélène/années Œdème");
    // This sign takes two UTF-16 units in a QString but four bytes in UTF-8.
    QTest::newRow("beyond the BMP") << QStringLiteral("/home/marie/𝄞 bases");
    QTest::newRow("quotes") << QStringLiteral("/home/marie/\"bases\" d'avant");
    QTest::newRow("backslash") << QStringLiteral("/home/marie/a\\b\\");
    // QSettings marks encoded values with a leading @, so a string that starts with one is written
    // with it doubled.
    QTest::newRow("leading @") << QStringLiteral("@bases");
    QTest::newRow("@ and parentheses") << QStringLiteral("@Variant(bases)");
    // The literal is split so that the compiler does not take f as a digit of \x01; the reader
    // faces the same question with the escape in the file.
    QTest::newRow("control characters") << QStringLiteral(
        "/home/a\tb\nc\x01"
        "f\x7f");
    QTest::newRow("brackets and percent") << QStringLiteral("/[dossiers]/%41/#x");
}

void TestSettingsFile::folderWrittenByQt() {
    QFETCH(QString, folder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("talvane.conf"));
    {
        // The inner scope destroys this object, which writes its changes to disk before either
        // reader opens the file.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("taille"), 3);  // a section before, as the window writes
        talvane::RememberFolder(settings, folder);
        settings.setValue(QStringLiteral("dossiers/recents"), QStringList{folder, QStringLiteral("/x, y")});
        settings.setValue(QStringLiteral("options/accents"), true);
    }
    const QString byQt = talvane::RememberedFolder(QSettings(file, QSettings::IniFormat));
    // Without this check, two readers that both found nothing would agree and pass.
    QVERIFY(!byQt.isEmpty());
    QCOMPARE(talvane::ReadRememberedFolder(file.toStdString()), byQt.toStdString());
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settings_file.moc"
