// The recent folders of the Fichier menu: most recent first, each once, five at most, kept in the
// settings between runs.

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "RecentFolders.h"

using namespace talvane;

// Each row of add_data() builds a list, adds one folder and removes it again, so order, the limit
// of five and the comparison of paths are checked in memory; keptBetweenRuns() then takes a list
// through an INI file, with a new QSettings object for each stage.
class TestRecentFolders : public QObject {
    Q_OBJECT

private slots:
    void add_data();
    void add();
    void keptBetweenRuns();
};

void TestRecentFolders::add_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("after");
    const QStringList five = {"/e", "/d", "/c", "/b", "/a"};
    QTest::newRow("into an empty list") << QStringList{} << "/a" << QStringList{"/a"};
    QTest::newRow("a new one goes first") << QStringList{"/a"} << "/b" << QStringList{"/b", "/a"};
    QTest::newRow("a known one moves up") << QStringList{"/c", "/b", "/a"} << "/a" << QStringList{"/a", "/c", "/b"};
    QTest::newRow("the first again") << QStringList{"/b", "/a"} << "/b" << QStringList{"/b", "/a"};
    // "/x//a/" must be recognised as "/x/a" and take its cleaned spelling, so a doubled or
    // trailing slash makes no second entry.
    QTest::newRow("another spelling of a known one")
        << QStringList{"/b", "/x/a"} << "/x//a/" << QStringList{"/x/a", "/b"};
    QTest::newRow("the sixth pushes the oldest out") << five << "/f" << QStringList{"/f", "/e", "/d", "/c", "/b"};
    QTest::newRow("a known one among five") << five << "/b" << QStringList{"/b", "/e", "/d", "/c", "/a"};
    QTest::newRow("a path with an ampersand") << QStringList{"/a"} << "/R&D" << QStringList{"/R&D", "/a"};
}

void TestRecentFolders::add() {
    QFETCH(QStringList, before);
    QFETCH(QString, added);
    QFETCH(QStringList, after);
    talvane::RecentFolders recent(before);
    QCOMPARE(recent.Folders(), before);
    recent.Add(added);
    QCOMPARE(recent.Folders(), after);
    // Remove() gets the folder as typed, not as stored. Each row expects the added folder first,
    // so the rest of the list is what must remain: after "/f" pushed "/a" out, removing "/f"
    // leaves four, and "/a" does not return.
    recent.Remove(added);
    after.removeFirst();
    QCOMPARE(recent.Folders(), after);
}

void TestRecentFolders::keptBetweenRuns() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("talvane.conf"));
    {
        // The block ends the object's life, which writes its changes out before the next one opens
        // the file.
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(talvane::RememberedFolder(settings), QString());
        QVERIFY(talvane::RecentFolders::Load(settings).Folders().isEmpty());
        talvane::RecentFolders recent;
        recent.Add(QStringLiteral("/a"));
        recent.Add(QStringLiteral("/b"));
        recent.Save(settings);
        talvane::RememberFolder(settings, QStringLiteral("/b/"));
    }
    // A list edited by hand, with duplicates and too many entries, is read back within the rules.
    {
        QSettings settings(file, QSettings::IniFormat);
        QCOMPARE(talvane::RecentFolders::Load(settings).Folders(), (QStringList{"/b", "/a"}));
        QCOMPARE(talvane::RememberedFolder(settings), QStringLiteral("/b"));
        settings.setValue(QStringLiteral("dossiers/recents"),
                          QStringList{"/a", "/b", "/a", "", "/c", "/d", "/e", "/f"});
    }
    QSettings settings(file, QSettings::IniFormat);
    // The second "/a" and the empty entry go before the limit applies. Cutting to five first would
    // leave only "/a", "/b" and "/c".
    QCOMPARE(talvane::RecentFolders::Load(settings).Folders(), (QStringList{"/a", "/b", "/c", "/d", "/e"}));
}

QTEST_GUILESS_MAIN(TestRecentFolders)
#include "tst_recent_folders.moc"
