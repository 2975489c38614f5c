// The window in a read-only folder of bases, on a real X server, run as an ordinary account (root
// ignores a folder's rights): the search is made, its answers kept in the coder's own folder, the
// status bar says where once, and « Les Réponses déja affichées » narrows them from there. Run as
// root, the program makes a throwaway account and runs itself again as it; run as an ordinary
// user, it makes its read-only folder itself.

#include <QRadioButton>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "TestAccounts.h"
#include "XcbTestSupport.h"

namespace {

// Set in the run as the account: the read-only folder the root part made.
constexpr const char* kFolderVariable = "TALVANE_TEAM_READ_ONLY_FOLDER";
// Why root could make no account, for the test to be skipped with.
std::string noAccount;

const std::vector<std::string> kDiagnostics = {"S82;FRACTURE DE LA CHEVILLE", "S72;FRACTURE DU FEMUR",
                                               "S93;LUXATION DE LA CHEVILLE"};

void WriteBase(const std::string& name) {
    std::ofstream out(name, std::ios::binary);
    for (const std::string& line : kDiagnostics) out << line << "\r\n";
}

}  // namespace

class TestTeamFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!noAccount.empty()) QSKIP(noAccount.c_str());
        VerifyPlatform();
        QVERIFY2(::geteuid() != 0, "the window must run as an ordinary account here");
        folder_ = qEnvironmentVariable(kFolderVariable);
        if (folder_.isEmpty()) {
            // An ordinary user's own read-only folder: its rights hold for them.
            QVERIFY(own_.isValid());
            folder_ = own_.path() + QStringLiteral("/lecture");
            QVERIFY(QDir().mkdir(folder_));
            WriteBase(QFile::encodeName(folder_ + QStringLiteral("/CIM97.CSV")).toStdString());
            QVERIFY(QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        previous_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder_));
    }
    void cleanupTestCase() {
        QDir::setCurrent(previous_);
        if (own_.isValid())
            QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void searchAndNarrowInAReadOnlyFolder() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        talvane::MessageBox::Recorder boxes;
        QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("FRACTURE"));
        QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
        QCOMPARE(boxes.Boxes().size(), std::size_t{0});
        QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("2"));
        QCOMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
        QVERIFY(!QFile::exists(QStringLiteral("OUT.CSV")));
        const QString said = form.StatusPanelText(2);
        const QString state = QDir::homePath() + QStringLiteral("/.local/state/talvane/");
        QVERIFY2(said.startsWith(QStringLiteral("Le dossier « %1 » n'accepte pas de nouveau fichier : les réponses "
                                                "sont gardées dans « %2")
                                     .arg(folder_, state)),
                 qPrintable(said));
        // The kept answers: the coder's alone.
        const QString kept = said.section(QStringLiteral("« "), 2).section(QStringLiteral(" »"), 0, 0);
        QCOMPARE(QFileInfo(kept).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile answers(kept);
        QVERIFY(answers.open(QIODevice::ReadOnly));
        QCOMPARE(answers.readAll(), QByteArray("S82;FRACTURE DE LA CHEVILLE\r\nS72;FRACTURE DU FEMUR\r\n"));

        // Said once for this folder: a second search leaves the status bar as it is.
        form.ShowHint(QStringLiteral("-"));
        QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
        QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("2"));
        QCOMPARE(form.StatusPanelText(2), QStringLiteral("-"));

        // Narrowed from where they are kept.
        form.BeffacerClick();
        QTest::mouseClick(Control<QRadioButton>(form, "RB3"), Qt::LeftButton);
        QVERIFY(Control<QRadioButton>(form, "RB3")->isChecked());
        QTest::keyClicks(Control<UpperCaseEdit>(form, "Trouve1"), QStringLiteral("CHEVILLE"));
        QTest::mouseClick(Control<QPushButton>(form, "BFind"), Qt::LeftButton);
        QCOMPARE(boxes.Boxes().size(), std::size_t{0});
        QCOMPARE(Control<NoAutoSelectEdit>(form, "Compteur")->text(), QStringLiteral("1"));
        QCOMPARE(form.GridModel()->index(0, 1).data().toString(), QStringLiteral("S82"));
        QVERIFY(!form.ApplicationEnding());
    }

private:
    QTemporaryDir own_{QDir::tempPath() + QStringLiteral("/talvane-lecture-XXXXXX")};
    QString folder_;
    QString previous_;
};

namespace {

// As root: the read-only folder, owned by root, and this program run again as a throwaway account
// on the same X server; its status is this run's. Nothing, with noAccount set, when no account
// can be made.
std::optional<int> RunAsAccount(int argc, char** argv) {
    using talvane::testing::TestAccounts;
    noAccount = TestAccounts::WhyNot();
    if (!noAccount.empty()) return std::nullopt;
    char made[] = "/tmp/talvane-lecture-XXXXXX";
    if (::mkdtemp(made) == nullptr || ::chmod(made, 0755) != 0) return 1;
    const std::string root = made;
    const std::string folder = root + "/lecture";
    ::mkdir(folder.c_str(), 0755);
    WriteBase(folder + "/CIM97.CSV");
    ::chmod((folder + "/CIM97.CSV").c_str(), 0644);
    std::optional<int> status = 1;
    {
        TestAccounts accounts;
        const std::optional<talvane::testing::TestAccount> coder = accounts.Make("fenetre", root);
        if (!coder) {
            noAccount = "useradd could not make the coder's account";
            status = std::nullopt;
        } else {
            const std::string runtime = coder->home + "/runtime";
            ::mkdir(runtime.c_str(), 0700);
            if (::chown(runtime.c_str(), coder->uid, coder->gid) != 0) return 1;
            // The account reaches the X server through its socket: Xvfb started without -auth lets
            // every local client in.
            std::vector<std::string> environment = {std::string(kFolderVariable) + "=" + folder,
                                                    "XDG_RUNTIME_DIR=" + runtime,
                                                    "XDG_CONFIG_HOME=" + coder->home + "/config"};
            for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "LANG"})
                if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
            std::vector<std::string> command = {std::filesystem::read_symlink("/proc/self/exe").string()};
            for (int i = 1; i < argc; ++i) command.emplace_back(argv[i]);
            const talvane::testing::AccountRun run = TestAccounts::Run(*coder, 022, root, command, environment);
            std::fputs(run.out.c_str(), stdout);
            std::fputs(run.err.c_str(), stderr);
            status = run.status;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (::geteuid() == 0)
        if (const std::optional<int> status = RunAsAccount(argc, argv)) return *status;
    QApplication app(argc, argv);
    TestTeamFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_team_folder_xcb.moc"
