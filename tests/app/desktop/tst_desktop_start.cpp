// The start from the desktop entry: the user's data folder, seeded with the demo bases on the first
// start and never overwritten, then the main window searching there. Runs offscreen, and under a
// real Wayland compositor and a real X server (see with-display.sh).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "WorkFolder.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The codes of the base's lines that hold every term, by a plain scan of the file.
QStringList CodesHolding(const QString& base, const QList<QByteArray>& terms) {
    QStringList codes;
    for (const QByteArray& line : ReadAll(base).split('\n')) {
        bool all = true;
        for (const QByteArray& term : terms) all = all && line.contains(term);
        if (all) codes << QString::fromLatin1(line.left(line.indexOf(';')));
    }
    return codes;
}

// The user's data folder of these tests: $XDG_DATA_HOME points into a fresh temporary folder.
class DataHome {
public:
    DataHome() : previous_(qgetenv("XDG_DATA_HOME")) {
        QVERIFY(dir_.isValid());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toLocal8Bit());
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", previous_); }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QByteArray previous_;
    QTemporaryDir dir_;
};

QString ShippedDemo() {
    return QString::fromStdString(talvane::DemoFolder(QCoreApplication::applicationDirPath().toStdString()));
}

QString DataFolder() { return QString::fromStdString(talvane::UserDataFolder()); }

talvane::FolderPreparation Prepare(const QString& folder) {
    return talvane::PrepareDataFolder(folder.toStdString(), ShippedDemo().toStdString());
}

QStringList Names(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& name : names) list << QString::fromStdString(name);
    return list;
}

}  // namespace

class TestDesktopStart : public QObject {
    Q_OBJECT

private slots:
    void firstStartSeedsLaterStartsKeep();
    void unusableDataFolderIsNamed();
    void searchInTheSeededFolder();
    void missingBaseBoxNamesTheFolder();
};

void TestDesktopStart::firstStartSeedsLaterStartsKeep() {
    DataHome home;
    const QString folder = DataFolder();
    QCOMPARE(folder, home.path(QStringLiteral("data/talvane")));
    QVERIFY2(!ShippedDemo().isEmpty(), "share/talvane/demo beside the program's folder");
    QVERIFY(!QFileInfo::exists(folder));

    talvane::FolderPreparation first = Prepare(folder);
    QCOMPARE(first.error, std::string());
    QCOMPARE(Names(first.copied), (QStringList{QStringLiteral("CIM97.CSV"), QStringLiteral("CDAM97.CSV")}));
    for (const char* name : talvane::kBaseFileNames) {
        const QString base = QString::fromLatin1(name);
        const QByteArray shipped = ReadAll(QDir(ShippedDemo()).filePath(base));
        QVERIFY(!shipped.isEmpty());
        QCOMPARE(ReadAll(QDir(folder).filePath(base)), shipped);
        QVERIFY(QFileInfo(QDir(folder).filePath(base)).isWritable());
    }

    // The user edits one base and deletes the other: the edit stays, only the missing one returns.
    const QByteArray edited("Z99;BASE DE L'UTILISATEUR\r\n");
    WriteAll(QDir(folder).filePath(QStringLiteral("CIM97.CSV")), edited);
    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("CDAM97.CSV"))));
    const talvane::FolderPreparation later = Prepare(folder);
    QCOMPARE(later.error, std::string());
    QCOMPARE(Names(later.copied), QStringList{QStringLiteral("CDAM97.CSV")});
    QCOMPARE(ReadAll(QDir(folder).filePath(QStringLiteral("CIM97.CSV"))), edited);
}

void TestDesktopStart::unusableDataFolderIsNamed() {
    DataHome home;
    // A file where the data folder's parent should be: no folder can be made there, even as root.
    WriteAll(home.path(QStringLiteral("data")), "not a folder");
    const QString folder = DataFolder();
    const talvane::FolderPreparation prepared = Prepare(folder);
    QVERIFY2(prepared.error.find(folder.toStdString()) != std::string::npos, prepared.error.c_str());
    QVERIFY(prepared.copied.empty());
}

void TestDesktopStart::searchInTheSeededFolder() {
    DataHome home;
    const QString folder = DataFolder();
    QCOMPARE(Prepare(folder).error, std::string());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));

    const QStringList expected =
        CodesHolding(QDir(folder).filePath(QStringLiteral("CIM97.CSV")), {"FRACTURE", "FEMUR"});
    QVERIFY(!expected.isEmpty());
    {
        TForm1 form;
        QVERIFY(!form.ApplicationEnding());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The terms are set, not typed: typing is covered on every platform by the window tests,
        // and a headless compositor has no seat, which Qt 6.4's Wayland input method needs for keys.
        Control<UpperCaseEdit>(form, "Trouve1")->setText(QStringLiteral("FRACTURE"));
        Control<UpperCaseEdit>(form, "Trouve2")->setText(QStringLiteral("FEMUR"));
        QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);

        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
        QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QString::number(expected.size()));
        QStringList shown;
        for (int row = 0; row < form.GridModel()->rowCount(); ++row)
            shown << form.GridModel()->index(row, 1).data().toString();
        QCOMPARE(shown, expected);
        QCOMPARE(ReadAll(QDir(folder).filePath(QStringLiteral("OUT.CSV"))).count("\r\n"), expected.size());
    }
    QDir::setCurrent(previous);
}

void TestDesktopStart::missingBaseBoxNamesTheFolder() {
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(empty.path()));

    talvane::MessageBox::Recorder boxes;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    QDir::setCurrent(previous);

    QVERIFY(form->ApplicationEnding());
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("Le fichier de données n'existe pas"));
    QVERIFY2(boxes.Boxes()[0].details.contains(QDir::toNativeSeparators(empty.path())),
             qPrintable(boxes.Boxes()[0].details));
}

QTEST_MAIN(TestDesktopStart)
#include "tst_desktop_start.moc"
