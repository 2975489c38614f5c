// The system's errors in French, and names removed when the process ends by a signal.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "FileIo.h"
#include "RemoveOnSignal.h"
#include "TempFolder.h"

namespace talvane {
namespace {

TEST(FrenchReasonTest, EveryErrorInFrenchNeverTheSystemsEnglish) {
    for (const int error : {ENOSPC,     EROFS,     EACCES,       ENOENT, EISDIR, EIO,   ENOMEM, ENOTDIR,  EINVAL,
                            EFBIG,      EMFILE,    ENAMETOOLONG, ELOOP,  EBUSY,  ENXIO, ENODEV, EPIPE,    EBADF,
                            EOPNOTSUPP, ETIMEDOUT, ESTALE,       EAGAIN, EINTR,  EXDEV, ENOLCK, ENOTCONN, EOVERFLOW}) {
        const std::string reason = FrenchReason(error);
        EXPECT_FALSE(reason.empty()) << error;
        // Compared with the system's own message, so that an untranslated text passed through is
        // caught.
        EXPECT_NE(reason, std::generic_category().message(error)) << error;
        // These words begin the fallback for errors without a text of their own; finding them
        // means a listed error is not translated.
        EXPECT_EQ(reason.find("erreur système"), std::string::npos) << error << " has words of its own";
    }
    EXPECT_EQ(FrenchReason(EFBIG), "taille maximale de fichier dépassée");
    // Any other number, even one the system knows, is told by its number.
    EXPECT_EQ(FrenchReason(EDOM), "erreur système n° " + std::to_string(EDOM));
    EXPECT_EQ(FrenchReason(9999), "erreur système n° 9999");
}

struct SignalCase {
    const char* name;
    int signal;
    bool ignoredBefore;  // the process had chosen to ignore it: it goes on, the name stays
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SignalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class RemoveOnSignalTest : public testing::InTempDir, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(RemoveOnSignalTest, TheNameGoesAndTheSignalTakesItsCourse) {
    const SignalCase& c = GetParam();
    testing::WriteFile(".OUT.CSV.kept", "kept\r\n");
    // The signal is raised in a child process because it would otherwise end the test program
    // itself.
    const pid_t pid = ::fork();
    // The child sets the signal's disposition before it builds any guard, so that an ignored
    // signal is already ignored by then. It leaves by _exit, which runs no destructors: the guard
    // does not go out of scope, and the fixture is not torn down a second time.
    if (pid == 0) {
        ::signal(c.signal, c.ignoredBefore ? SIG_IGN : SIG_DFL);
        testing::WriteFile(".OUT.CSV.abc123", "S1;PARTIAL\r\n");
        { const RemoveOnSignal forgotten(".OUT.CSV.kept"); }
        // Still in scope when the signal is raised, unlike "forgotten", whose block has already
        // closed.
        const RemoveOnSignal guard(".OUT.CSV.abc123");
        ::raise(c.signal);
        ::_exit(0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (c.ignoredBefore) {
        // Being ignored, the signal lets the child go on to _exit(0).
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(std::filesystem::exists(".OUT.CSV.abc123"));
    } else {
        // An assertion, since WTERMSIG has a meaning only for a child ended by a signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        // The child must die of the same signal, not exit with a code after the removal, so that
        // its parent sees the true cause.
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_FALSE(std::filesystem::exists(".OUT.CSV.abc123"));
    }
    EXPECT_TRUE(std::filesystem::exists(".OUT.CSV.kept")) << "a name no longer watched stays";
}

// The default action of each of these signals ends the process. SIGPIPE comes twice, once with its
// default action and once ignored.
INSTANTIATE_TEST_SUITE_P(Signals, RemoveOnSignalTest,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"Terminate", SIGTERM, false}, SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"ClosedPipe", SIGPIPE, false},
                                           SignalCase{"FileSizeLimit", SIGXFSZ, false},
                                           SignalCase{"Alarm", SIGALRM, false}, SignalCase{"User", SIGUSR1, false},
                                           SignalCase{"IgnoredClosedPipe", SIGPIPE, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvane
