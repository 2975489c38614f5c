// "talvane restaure": a base's dated copies listed, one brought back in its place, by a whole
// process with no display; what it prints and its exit status.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <map>
#include <string>

#include "TempFolder.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// What one run of the program left behind. The status stays -1 when the process did not exit
// normally, so it can't be mistaken for an exit status, which is 0 to 255.
struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the working folder with the arguments (shell-quoted by the caller).
Finished Talvane(const std::string& arguments) {
    // The output goes to the parent of the working folder, because Contents() lists the working
    // folder and would otherwise see run.out and run.err as changes. The arguments are pasted in
    // as they are, so the shell splits them on spaces.
    const std::string command = std::string("'") + TALVANE_PROGRAM + "' " + arguments + " > ../run.out 2> ../run.err";
    const int raw = std::system(command.c_str());
    Finished run;
    // std::system gives a wait status, not an exit status: WEXITSTATUS means something only once
    // WIFEXITED holds.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile("../run.out");
    run.err = ReadFile("../run.err");
    fs::remove("../run.out");
    fs::remove("../run.err");
    return run;
}

// Today's local date as the program writes it in a dated copy's name, such as 2026-12-14.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char day[16];
    // strftime returns the number of characters written without the final null, ten here, which
    // becomes the length of the string built from the pair.
    return {day, std::strftime(day, sizeof day, "%Y-%m-%d", &local)};
}

// The folder's files with their bytes (a folder as "<dossier>").
std::map<std::string, std::string> Contents() {
    // Sorted by name, so two snapshots compare equal whatever order the folder is read in. Hidden
    // files count too, which is how a leftover lock or temporary would show.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator("."))
        files[entry.path().filename()] = entry.is_directory() ? "<dossier>" : ReadFile(entry.path());
    return files;
}

// Replaces each occurrence of the mark. The search resumes after the inserted text, so a
// replacement that contains the mark is not replaced again. The mark must not be empty, since an
// empty one is found at every position.
void Replace(std::string& text, const std::string& mark, const std::string& by) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
}

constexpr const char* kThisYear = "A00;CHOLERA SAI\r\nA02;SALMONELLOSE\r\nB15;HEPATITE A\r\n";
// Against kThisYear, going back to this one adds A01, drops A02 and changes the label of A00,
// while B15 stays the same: hence the "1 code nouveau, 1 supprimé, 1 libellé modifié" expected
// below.
constexpr const char* kLastYear = "A00;CHOLERA\r\nA01;FIEVRE TYPHOIDE\r\nB15;HEPATITE A\r\n";

// Runs in a folder of its own inside the test's, so that the run's output stays out of it.
class RestoreCommandTest : public testing::InTempDir {
protected:
    void SetUp() override {
        InTempDir::SetUp();
        fs::create_directory("bases");
        fs::current_path("bases");
        WriteFile("CIM97.CSV", kThisYear);
        WriteFile("CIM97-2026-12-14.CSV", kLastYear);
        // A second copy of the same day carries the suffix -2; the unsuffixed one counts as n° 1.
        WriteFile("CIM97-2026-12-14-2.CSV", "A00;CHOLERA\r\n");
        // A first line of 1234 characters without a separator still counts as a line: the listing
        // expects 2.
        WriteFile("CIM97-2025-12-01.CSV", std::string(1234, 'X') + "\r\n" + "A00;CHOLERA\r\n");
        // The length is given because a plain literal would stop at the first null byte: 4
        // characters, 2 nulls and the line end make 8. The listing counts this copy as 1 line, but
        // restoring it is refused as binary.
        WriteFile("CIM97-2026-12-10.CSV", std::string("A00;\0\0\r\n", 8));
        // A folder bearing a copy's name: it is listed as unreadable, and refused when asked for.
        fs::create_directory("CIM97-2026-12-13.CSV");
        // Its name starts with CIM97 too, but it belongs to another base, so it must be missing
        // from CIM97's list and refused as its copy.
        WriteFile("CIM97X-2026-12-15.CSV", "A00;AUTRE BASE\r\n");
        WriteFile("CDAM97.CSV", "AAFA001;ACTE\r\n");
    }
};

// The order is by date, then by number within a day, both descending. An unreadable entry keeps
// its place in the list and doesn't change the exit status.
TEST_F(RestoreCommandTest, ListsTheCopiesNewestFirst) {
    const Finished run = Talvane("restaure CIM97.CSV");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Copies datées de la base « CIM97.CSV », la plus récente d'abord :\n"
              "  CIM97-2026-12-14-2.CSV   14/12/2026   n° 2   1 ligne\n"
              "  CIM97-2026-12-14.CSV     14/12/2026   n° 1   3 lignes\n"
              "  CIM97-2026-12-13.CSV     13/12/2026   n° 1   illisible : c'est un dossier, pas un fichier\n"
              "  CIM97-2026-12-10.CSV     10/12/2026   n° 1   1 ligne\n"
              "  CIM97-2025-12-01.CSV     01/12/2025   n° 1   2 lignes\n");
}

// Having no copies is an answer, not an error: status 0, with the message on standard output.
TEST_F(RestoreCommandTest, ABaseWithoutCopiesIsSaid) {
    const Finished run = Talvane("restaure CDAM97.CSV");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "La base « CDAM97.CSV » n'a aucune copie datée (dossier " + fs::current_path().string() + ").\n");
}

// The copy takes the base's place, the base replaced is kept under today's dated name, the copy
// stays; what changed is told against the base replaced.
TEST_F(RestoreCommandTest, BringsTheCopyBackAndTellsWhatChanged) {
    // Starts from the folder as it is and changes only two entries, so the final comparison also
    // catches any stray file or altered copy.
    std::map<std::string, std::string> expected = Contents();
    const std::string kept = "CIM97-" + Today() + ".CSV";
    expected[kept] = kThisYear;
    expected["CIM97.CSV"] = kLastYear;
    const Finished run = Talvane("restaure CIM97.CSV CIM97-2026-12-14.CSV");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "La base « CIM97.CSV » est restaurée à partir de « CIM97-2026-12-14.CSV » (copie du 14/12/2026, 3 "
              "lignes).\nLa base remplacée est gardée sous « " +
                  kept + " ».\n1 code nouveau, 1 supprimé, 1 libellé modifié par rapport à la base remplacée.\n");
    EXPECT_EQ(Contents(), expected);
}

// The bases are those of the working folder that --dossier chooses.
TEST_F(RestoreCommandTest, TheBaseIsInTheWorkingFolder) {
    // From the parent folder, CIM97.CSV can be reached only through --dossier.
    fs::current_path("..");
    const Finished run = Talvane("--dossier bases restaure CIM97.CSV CIM97-2026-12-14-2.CSV");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile("bases/CIM97.CSV"), "A00;CHOLERA\r\n");
    EXPECT_EQ(ReadFile("bases/CIM97-" + Today() + ".CSV"), kThisYear);
}

struct RefusalCase {
    const char* name;
    std::string arguments;  // after "restaure"
    std::string err;        // the whole of standard error; HERE stands for the base's folder
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RestoreCommandRefusals : public RestoreCommandTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal exits with 2, prints nothing on standard output and leaves every file's bytes as
// they were.
TEST_P(RestoreCommandRefusals, SaysWhyInFrenchAndChangesNothing) {
    const RefusalCase& c = GetParam();
    const std::map<std::string, std::string> before = Contents();
    const Finished run = Talvane("restaure " + c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    std::string err = c.err;
    // The folder is known only at run time, so the case's text is copied and its HERE filled in
    // before comparing.
    Replace(err, "HERE", fs::current_path().string());
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(Contents(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreCommandRefusals,
    ::testing::Values(
        RefusalCase{"NoSuchCopy", "CIM97.CSV CIM97-2026-12-01.CSV",
                    "talvane restaure : la base « CIM97.CSV » n'a pas de copie datée « CIM97-2026-12-01.CSV » "
                    "(dossier HERE).\n"},
        RefusalCase{"AnotherBasesCopy", "CIM97.CSV CIM97X-2026-12-15.CSV",
                    "talvane restaure : « CIM97X-2026-12-15.CSV » n'est pas une copie datée de la base « CIM97.CSV » "
                    ": ses copies s'appellent « CIM97-AAAA-MM-JJ.CSV », « CIM97-AAAA-MM-JJ-2.CSV »… (dossier "
                    "HERE).\n"},
        RefusalCase{"AFolder", "CIM97.CSV CIM97-2026-12-13.CSV",
                    "talvane restaure : la copie « CIM97-2026-12-13.CSV » n'est pas une base : c'est un dossier, pas "
                    "un fichier (dossier HERE).\n"},
        RefusalCase{"Binary", "CIM97.CSV CIM97-2026-12-10.CSV",
                    "talvane restaure : la copie « CIM97-2026-12-10.CSV » n'est pas une base : elle contient des "
                    "octets nuls (un fichier binaire) (dossier HERE).\n"},
        RefusalCase{"TheAnswers", "OUT.CSV OUT-2026-12-14.CSV",
                    "talvane restaure : la base « OUT.CSV » ne peut pas être restaurée : OUT.CSV garde les réponses "
                    "des recherches : ce n'est pas une base (dossier HERE).\n"},
        RefusalCase{"NoBase", "",
                    "talvane restaure : quelle base ? Donnez son nom, puis la copie à restaurer. Voir « "
                    "talvane restaure --aide ».\n"},
        RefusalCase{"ThreeNames", "CIM97.CSV CIM97-2026-12-14.CSV CIM97-2026-12-14-2.CSV",
                    "talvane restaure : une base et une copie au plus. Voir « talvane restaure --aide ».\n"},
        RefusalCase{"UnknownOption", "--tout CIM97.CSV",
                    "talvane restaure : option inconnue « --tout ». Voir « talvane restaure --aide ».\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// A base another writer holds stays as it is once the lock's wait is over, and the holder is named.
TEST_F(RestoreCommandTest, ABaseBeingWrittenIsRefusedWithItsWriterNamed) {
    const std::map<std::string, std::string> before = Contents();
    // Each value reappears in the expected message, reworded: "debut=2026-12-14 10:32:05" becomes
    // "commencé le 14/12/2026 à 10:32:05", and "ecrit=editeur" becomes "depuis l'éditeur de
    // bases".
    const std::string record =
        "utilisateur=amelie\necrit=editeur\nprocessus=4242\nhote=poste-dim\ndebut=2026-12-14 10:32:05\n";
    const int fd = ::open(".CIM97.CSV-verrou", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Zeroed, so the start is 0 and the length 0, which means up to the end of the file however
    // far it grows: the record written afterwards is covered. Open file description locks also
    // require l_pid to be 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // The lock belongs to the open file description, so it lasts through the run, until the
    // descriptor is closed below. O_CLOEXEC keeps the launched program from inheriting it.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &whole), 0);
    ASSERT_EQ(::write(fd, record.data(), record.size()), static_cast<ssize_t>(record.size()));
    const Finished run = Talvane("restaure CIM97.CSV CIM97-2026-12-14.CSV");
    const std::map<std::string, std::string> after = Contents();
    ::close(fd);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "talvane restaure : la base « CIM97.CSV » ne peut pas être remplacée : elle est en cours "
              "d'écriture : amelie l'enregistre depuis l'éditeur de bases (commencé le 14/12/2026 à "
              "10:32:05, processus 4242 sur poste-dim) ; réessayez quand ce sera fini (dossier " +
                  fs::current_path().string() + ").\n");
    // The lock file is the only addition, with its record intact: the refused run neither removed
    // nor rewrote it, and made no dated copy.
    std::map<std::string, std::string> held = before;
    held[".CIM97.CSV-verrou"] = record;
    EXPECT_EQ(after, held);
}

}  // namespace
}  // namespace talvane
