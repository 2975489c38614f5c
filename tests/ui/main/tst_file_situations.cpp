// What the window does when the files around it are not as they should be: one table of
// situations, each prepared in a fresh folder, then one user action, then what the user is told,
// whether the program goes on, whether the bases kept every byte and what "OUT.CSV" holds.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ResultGridModel.h"
#include "VocabularyCache.h"
#include "WindowTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

namespace {

const std::string kCim = "S72;FRACTURE DU FEMUR\r\nS72.0;FRACTURE DU COL DU FEMUR\r\nA01;CHOLERA\r\n";
const std::string kCdam = "TR001;REDUCTION DE FRACTURE\r\nDI119;CURE DE HERNIE\r\n";
const std::string kOldAnswers = "OLD;ANSWER\r\n";

enum class Action { SearchDiagnostics, SearchProcedures, SearchPreviousAnswers, SelectProcedures };

struct Situation {
    const char* name;
    std::function<void()> prepare;  // in the working folder, the window not yet made
    Action action;
    const char* boxSays;                 // a part of the box's text, or "" for no box
    std::optional<std::string> answers;  // what OUT.CSV holds afterwards; nullopt: no OUT.CSV file
    std::function<void()> undo = [] {};  // after the action, before the checks
};

// The folder is not writable to the search: as root, the process gives up its rights for the
// search (a folder made read-only does not stop root).
struct FolderNotWritable {
    void Begin() {
        QVERIFY(::chmod(".", 0555) == 0);
        if (::geteuid() == 0) QVERIFY(::seteuid(65534) == 0);
    }
    void End() {
        if (::getuid() == 0) QVERIFY(::seteuid(0) == 0);
        QVERIFY(::chmod(".", 0755) == 0);
    }
};

}  // namespace

class TestFileSituations : public QObject {
    Q_OBJECT

private slots:
    void situations_data();
    void situations();
    void lineOfAHundredMegabytesShowsCutAndStoresWhole();
    void gridOutOfMemoryIsToldAsMemory();
    void deletedWorkingFolderIsToldAsSuch();
};

Q_DECLARE_METATYPE(Situation)

void TestFileSituations::situations_data() {
    QTest::addColumn<Situation>("situation");
    auto folderLock = std::make_shared<FolderNotWritable>();
    auto sizeLimit = std::make_shared<std::unique_ptr<talvane::testing::FileSizeLimit>>();
    const Situation rows[] = {
        {"symbolic link to a base", [] { QVERIFY(QFile::link("CIM97.CSV", "OUT.CSV")); }, Action::SearchDiagnostics, "",
         "S72;FRACTURE DU FEMUR\r\nS72.0;FRACTURE DU COL DU FEMUR\r\n"},
        {"hard link to the other base", [] { QVERIFY(::link("CDAM97.CSV", "OUT.CSV") == 0); }, Action::SearchProcedures,
         "", "TR001;REDUCTION DE FRACTURE\r\n"},
        {"a folder in the place of OUT.CSV", [] { QVERIFY(QDir().mkdir("OUT.CSV")); }, Action::SearchDiagnostics,
         "ne peuvent pas être enregistrées", std::nullopt},
        {"folder not writable",
         [=] {
             WorkFolder::WriteBytes("OUT.CSV", kOldAnswers);
             folderLock->Begin();
         },
         Action::SearchDiagnostics, "ne peuvent pas être enregistrées", kOldAnswers, [=] { folderLock->End(); }},
        {"disk full while the answers are written",
         [=] {
             WorkFolder::WriteBytes("OUT.CSV", kOldAnswers);
             *sizeLimit = std::make_unique<talvane::testing::FileSizeLimit>(20);
         },
         Action::SearchDiagnostics, "n'ont pas pu être écrites", kOldAnswers, [=] { sizeLimit->reset(); }},
        {"no previous answers yet", [] {}, Action::SearchPreviousAnswers, "pas encore de réponses", std::nullopt},
        {"previous answers searched", [] { WorkFolder::WriteBytes("OUT.CSV", kOldAnswers); },
         Action::SearchPreviousAnswers, "", kOldAnswers},
        {"base with Unix line ends", [] { WorkFolder::WriteBytes("CDAM97.CSV", "TR001;ACTE\nTR002;ACTE\n"); },
         Action::SelectProcedures, "fins de ligne Unix", std::nullopt},
        {"procedures base missing", [] { QVERIFY(QFile::remove("CDAM97.CSV")); }, Action::SelectProcedures,
         "Le fichier de données n'existe pas", std::nullopt},
        {"procedures base a named pipe",
         [] {
             QVERIFY(QFile::remove("CDAM97.CSV"));
             QVERIFY(::mkfifo("CDAM97.CSV", 0644) == 0);
         },
         Action::SelectProcedures, "Le fichier de données ne peut pas être lu", std::nullopt},
    };
    for (const Situation& row : rows) QTest::newRow(row.name) << row;
}

void TestFileSituations::situations() {
    QFETCH(Situation, situation);
    WorkFolder folder;
    WorkFolder::WriteBytes("CIM97.CSV", kCim);
    WorkFolder::WriteBytes("CDAM97.CSV", kCdam);
    situation.prepare();
    // A base that is no regular file (a named pipe) is not read here: it would wait for a writer.
    const auto bytesOf = [](const char* name) {
        return QFileInfo(QString::fromLatin1(name)).isFile() ? WorkFolder::ReadBytes(name) : QByteArray();
    };
    const QByteArray cimBefore = bytesOf("CIM97.CSV");
    const QByteArray cdamBefore = bytesOf("CDAM97.CSV");

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    talvane::MessageBox::Recorder boxes;
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("FRACTURE"));
    switch (situation.action) {
        case Action::SearchDiagnostics:
            QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
            break;
        case Action::SearchProcedures:
            QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
            break;
        case Action::SearchPreviousAnswers:
            QTest::mouseClick(Control<QRadioButton>(form, "RB3"), Qt::LeftButton);
            QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
            break;
        case Action::SelectProcedures:
            QTest::mouseClick(Control<QRadioButton>(form, "RB2"), Qt::LeftButton);
            break;
    }
    situation.undo();

    const QString says = QString::fromUtf8(situation.boxSays);
    if (says.isEmpty()) {
        QCOMPARE(boxes.Boxes().size(), std::size_t{0});
    } else {
        QCOMPARE(boxes.Boxes().size(), std::size_t{1});
        const auto& box = boxes.Boxes()[0];
        QCOMPARE(box.caption, QStringLiteral("Talvane"));
        QVERIFY2(box.text.contains(says), qPrintable(box.text));
        if (!says.startsWith(QStringLiteral("pas encore")))
            QVERIFY2(box.details.contains(QDir::currentPath()), qPrintable(box.details));
    }
    QVERIFY(!form.ApplicationEnding());
    QCOMPARE(Control<UpperCaseEdit>(form, "Trouve1")->text(), QStringLiteral("FRACTURE"));
    QCOMPARE(bytesOf("CIM97.CSV"), cimBefore);
    QCOMPARE(bytesOf("CDAM97.CSV"), cdamBefore);
    const QFileInfo answers(QStringLiteral("OUT.CSV"));
    if (situation.answers) {
        QVERIFY(answers.isFile() && !answers.isSymLink());
        QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), QByteArray::fromStdString(*situation.answers));
    } else {
        QVERIFY(!answers.isFile());
    }
    // No temporary answers left behind.
    QCOMPARE(QDir().entryList(QStringList{QStringLiteral(".OUT.CSV*")}, QDir::Hidden | QDir::Files).size(), 0);
}

void TestFileSituations::lineOfAHundredMegabytesShowsCutAndStoresWhole() {
    WorkFolder folder;
    std::string line = "Z99;FRACTURE ";
    line.append(100 * 1024 * 1024, 'X');
    WorkFolder::WriteBytes("CIM97.CSV", "A01;CHOLERA\r\n" + line + "\r\n");
    WorkFolder::WriteBytes("CDAM97.CSV", kCdam);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("FRACTURE"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("1"));
    const QString shown = form.GridModel()->CellText(0, 2);
    QCOMPARE(static_cast<std::size_t>(shown.size()), ResultGridModel::kShownLabelLength + 1);
    QVERIFY(shown.startsWith(QStringLiteral("fracture xxx")));
    QVERIFY(shown.endsWith(QChar(0x2026)));
    Control<ResultGridView>(form, "Grid1")->setCurrentIndex(form.GridModel()->index(0, 1));
    QCOMPARE(Control<HighlightLabel>(form, "RTextLong")->text(), shown);
    QCOMPARE(form.GridModel()->Label(0).size(), line.size() - 4);  // the report prints it whole
    QCOMPARE(QFileInfo(QStringLiteral("OUT.CSV")).size(), static_cast<qint64>(line.size() + 2));
}

void TestFileSituations::gridOutOfMemoryIsToldAsMemory() {
    if (kUnderAddressSanitizer) QSKIP("the address sanitizer needs more address space than the limit leaves");
    WorkFolder folder;
    // 4,000,000 short answers: the grid's rows view into the base, but their 4,000,000 records
    // (64 MB) take more than the limit below leaves.
    std::string base;
    for (int i = 0; i < 4000000; ++i) base.append("K;FRACTURE\r\n");
    WorkFolder::WriteBytes("CIM97.CSV", base);
    WorkFolder::WriteBytes("CDAM97.CSV", kCdam);
    WorkFolder::WriteBytes("OUT.CSV", kOldAnswers);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The base's vocabulary is built by threads of its own: the limit is taken once they have
    // ended, so that their stacks do not count in the room left.
    for (const talvane::VocabularyCache* cache : form.findChildren<talvane::VocabularyCache*>())
        QTRY_VERIFY_WITH_TIMEOUT(!cache->Building(), 30000);
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("FRACTURE"));
    talvane::MessageBox::Recorder boxes;
    rlimit previous{};
    QVERIFY(::getrlimit(RLIMIT_AS, &previous) == 0);
    std::size_t mappedNow = 0;
    {
        QFile maps(QStringLiteral("/proc/self/statm"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        mappedNow = maps.readAll().split(' ').front().toULongLong() * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    }
    // Room for the base's mapping and the search's buffers (its workers' stacks of 256 KiB
    // included), not for the grid's 64 MB of rows.
    const rlimit tight{mappedNow + base.size() + 32 * 1024 * 1024, previous.rlim_max};
    QVERIFY(::setrlimit(RLIMIT_AS, &tight) == 0);
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QVERIFY(::setrlimit(RLIMIT_AS, &previous) == 0);

    QCOMPARE(boxes.Boxes().size(), std::size_t{2});  // the 500-answer warning, then the memory box
    QVERIFY2(boxes.Boxes()[1].text.contains(QStringLiteral("Mémoire insuffisante")), qPrintable(boxes.Boxes()[1].text));
    QVERIFY(!boxes.Boxes()[1].text.contains(QStringLiteral("CIM97.CSV")));
    QCOMPARE(form.State().ResultCount, 0);
    QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("0"));
    QCOMPARE(form.GridModel()->rowCount(), 1);
    QCOMPARE(WorkFolder::ReadBytes("OUT.CSV"), QByteArray::fromStdString(kOldAnswers));
    QVERIFY(!form.ApplicationEnding());
}

// The working folder removed while the window is open: the search cannot open its base, and the
// box says the folder is gone rather than naming an empty one.
void TestFileSituations::deletedWorkingFolderIsToldAsSuch() {
    WorkFolder folder;
    WorkFolder::WriteBytes("CIM97.CSV", kCim);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(QDir(QDir::currentPath()).removeRecursively());
    talvane::MessageBox::Recorder boxes;
    QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("FRACTURE"));
    QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("Le fichier de données n'existe pas"));
    QVERIFY2(boxes.Boxes()[0].details.contains(QStringLiteral("Dossier : (dossier courant introuvable)")),
             qPrintable(boxes.Boxes()[0].details));
    QVERIFY(!form.ApplicationEnding());
}

QTEST_MAIN(TestFileSituations)
#include "tst_file_situations.moc"
