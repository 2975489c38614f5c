// "talvane cherche --stocker" ended at chosen points: by a signal while the answers are being
// written, by a reader that stops early, by a file-size limit. Each store runs as a whole process.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RecordingSink.h"

namespace talvane {
namespace {

// Every line answers FRACTURE. Its answers (the base itself) are printed in more than the output
// buffer and a pipe hold: a store whose output nobody reads stays in the middle of its scan, its
// new answers being written, until it is told otherwise.
std::string Base() {
    std::string base;
    for (int i = 0; i < 60000; ++i)
        base.append("S")
            .append(std::to_string(100000 + i))
            .append(";FRACTURE DU FEMUR NUMERO ")
            .append(std::to_string(i))
            .append("\r\n");
    return base;
}

constexpr const char* kPrevious = "OLD;ANSWER\r\n";
constexpr mode_t kUmask = 027;

enum class Output { Unread, ReadThenClosed, Discarded };

struct Store {
    pid_t pid = -1;
    int out = -1;  // the read end of its output, when a pipe
};

// Starts a store of FRACTURE's answers in the working folder.
Store StartStore(Output output, rlim_t fileSizeLimit = RLIM_INFINITY) {
    int pipeEnds[2] = {-1, -1};
    if (output != Output::Discarded && ::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::umask(kUmask);
        const rlimit limit{fileSizeLimit, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) ::signal(signal, SIG_DFL);
        const int out = output == Output::Discarded ? ::open("/dev/null", O_WRONLY) : pipeEnds[1];
        const int err = ::open("store.err", O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        const char* const argv[] = {TALVANE_PROGRAM, "cherche", "--stocker", "FRACTURE", nullptr};
        ::execv(TALVANE_PROGRAM, const_cast<char* const*>(argv));
        ::_exit(127);
    }
    if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

int Wait(Store& store) {
    int status = -1;
    ::waitpid(store.pid, &status, 0);
    if (store.out >= 0) ::close(store.out);
    store.out = -1;
    return status;
}

// Whether a descriptor of the process is open for writing ("flags:" in octal, /proc/PID/fdinfo).
bool OpenForWriting(const std::filesystem::path& fdinfo) {
    // Read at once: the descriptor may be closed meanwhile, and its fdinfo gone with it.
    char info[256] = {};
    const int fd = ::open(fdinfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t size = ::read(fd, info, sizeof info - 1);
    ::close(fd);
    if (size <= 0) return false;
    const char* flags = std::strstr(info, "flags:");
    return flags != nullptr && (std::strtoul(flags + 6, nullptr, 8) & O_ACCMODE) != O_RDONLY;
}

// Whether the store holds its new answers open for writing in the working folder: an unnamed
// file ("/folder/#123 (deleted)") or a temporary beside OUT.CSV. A store opens other writers'
// leftovers too, read-only, to test their locks: those are not its answers.
bool WritesItsAnswers(pid_t pid) {
    const std::string folder = std::filesystem::current_path().string();
    const std::string unnamed = folder + "/#", named = folder + "/.OUT.CSV.";
    std::error_code failed;
    const std::filesystem::path proc = std::filesystem::path("/proc") / std::to_string(pid);
    for (const auto& fd : std::filesystem::directory_iterator(proc / "fd", failed)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), failed).string();
        if ((target.starts_with(unnamed) || target.starts_with(named)) &&
            OpenForWriting(proc / "fdinfo" / fd.path().filename()))
            return true;
    }
    return false;
}

void WaitUntilWriting(const Store& store) {
    // Bounded so that a broken store fails the test instead of hanging it.
    for (int i = 0; i < 20000 && !WritesItsAnswers(store.pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(WritesItsAnswers(store.pid)) << "the store never opened its new answers";
}

std::vector<std::string> Temporaries() {
    std::vector<std::string> names;
    for (const std::string& name : testing::FilesHere())
        if (name.starts_with(".OUT.CSV.")) names.push_back(name);
    return names;
}

mode_t ModeOf(const char* name) {
    struct stat info {};
    ::lstat(name, &info);
    return info.st_mode & 07777;
}

enum class Left { Previous, New };

struct StoreCase {
    const char* name;
    int signal;  // sent once the new answers are being written; 0: none
    Output output;
    rlim_t fileSizeLimit;         // RLIM_INFINITY: none
    mode_t previousMode;          // 0: no OUT.CSV before
    bool previousOwnedByAnother;  // owner and group of another user (when the tests run as root)
    int exitStatus;               // -1: ended by `signal` (or SIGPIPE for a reader that stops)
    Left left;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class StoreTest : public testing::InTempDir, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreTest, LeavesThePreviousOrTheNewAnswersWholeWithTheirRightsAndNoTemporary) {
    const StoreCase& c = GetParam();
    const std::string base = Base();
    testing::WriteFile("CIM97.CSV", base);
    const bool anotherOwner = c.previousOwnedByAnother && ::geteuid() == 0;
    if (c.previousMode != 0) {
        testing::WriteFile("OUT.CSV", kPrevious);
        ASSERT_EQ(::chmod("OUT.CSV", c.previousMode), 0);
        if (anotherOwner) {
            ASSERT_EQ(::chown("OUT.CSV", 4242, 4343), 0);
        }
    }

    Store store = StartStore(c.output, c.fileSizeLimit);
    ASSERT_GT(store.pid, 0);
    if (c.signal != 0) {
        WaitUntilWriting(store);
        ::kill(store.pid, c.signal);
    }
    if (c.output == Output::ReadThenClosed) {
        char some[4096];
        ASSERT_GT(::read(store.out, some, sizeof some), 0);
        ::close(store.out);
        store.out = -1;
    }
    const int status = Wait(store);
    const std::string err = testing::ReadFile("store.err");
    if (c.exitStatus < 0) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << ": " << err;
        EXPECT_EQ(WTERMSIG(status), c.signal != 0 ? c.signal : SIGPIPE);
        EXPECT_EQ(err, "") << "ended as the tools it sits among: without a word";
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exitStatus) << err;
        EXPECT_NE(err.find("taille maximale de fichier dépassée"), std::string::npos) << err;
    }

    const std::string expected = c.left == Left::New ? base : c.previousMode != 0 ? kPrevious : "";
    EXPECT_EQ(std::filesystem::exists("OUT.CSV"), !expected.empty());
    EXPECT_TRUE(testing::ReadFile("OUT.CSV") == expected)
        << "OUT.CSV is neither the previous nor the new answers whole";

    // The next store cleans whatever was left and keeps the answer file's rights.
    Store next = StartStore(Output::Discarded);
    EXPECT_EQ(Wait(next), 0) << testing::ReadFile("store.err");
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    EXPECT_TRUE(testing::ReadFile("OUT.CSV") == base);
    EXPECT_EQ(ModeOf("OUT.CSV"), c.previousMode != 0 ? c.previousMode : 0666 & ~kUmask);
    if (anotherOwner) {
        struct stat info {};
        ASSERT_EQ(::stat("OUT.CSV", &info), 0);
        EXPECT_EQ(info.st_uid, 4242u);
        EXPECT_EQ(info.st_gid, 4343u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Situations, StoreTest,
    ::testing::Values(
        StoreCase{"Interrupted", SIGINT, Output::Unread, RLIM_INFINITY, 0600, false, -1, Left::Previous},
        StoreCase{"Terminated", SIGTERM, Output::Unread, RLIM_INFINITY, 0604, true, -1, Left::Previous},
        StoreCase{"HungUp", SIGHUP, Output::Unread, RLIM_INFINITY, 0, false, -1, Left::Previous},
        StoreCase{"Killed", SIGKILL, Output::Unread, RLIM_INFINITY, 0444, false, -1, Left::Previous},
        StoreCase{"KilledWithoutPreviousAnswers", SIGKILL, Output::Unread, RLIM_INFINITY, 0, false, -1, Left::Previous},
        StoreCase{"ReaderStopsEarly", 0, Output::ReadThenClosed, RLIM_INFINITY, 0600, true, -1, Left::New},
        StoreCase{"ReaderStopsEarlyWithoutPreviousAnswers", 0, Output::ReadThenClosed, RLIM_INFINITY, 0, false, -1,
                  Left::New},
        // The file-size limit stands in for a full disk: the same write error.
        StoreCase{"FileSizeLimit", 0, Output::Discarded, 100000, 0664, false, 2, Left::Previous},
        StoreCase{"FileSizeLimitWithoutPreviousAnswers", 0, Output::Discarded, 100000, 0, false, 2, Left::Previous}),
    [](const auto& param) { return std::string(param.param.name); });

// Two stores at once in one folder, the third store meanwhile: the live one's new answers are
// left alone, those of writers gone are removed.
TEST_F(StoreTest, ALiveStoreKeepsItsAnswersWhileAnotherIsInterruptedAndAThirdStores) {
    const std::string base = Base();
    testing::WriteFile("CIM97.CSV", base);
    testing::WriteFile("OUT.CSV", kPrevious);
    // A writer that named its temporary and died (SIGKILL), and one alive that holds its lock.
    testing::WriteFile(".OUT.CSV.gone01", "S1;PARTIAL\r\n");
    testing::WriteFile(".OUT.CSV.alive1", "S2;BEING WRITTEN\r\n");
    // Read-only: a store just forked holds a copy of it until its exec, which must not pass for
    // its own answers.
    const int alive = ::open(".OUT.CSV.alive1", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(alive, LOCK_EX), 0);

    Store live = StartStore(Output::Unread);
    Store interrupted = StartStore(Output::Unread);
    WaitUntilWriting(live);
    WaitUntilWriting(interrupted);
    ::kill(interrupted.pid, SIGKILL);
    Wait(interrupted);

    Store third = StartStore(Output::Discarded);
    EXPECT_EQ(Wait(third), 0) << testing::ReadFile("store.err");
    EXPECT_EQ(Temporaries(), std::vector<std::string>{".OUT.CSV.alive1"});
    EXPECT_EQ(testing::ReadFile(".OUT.CSV.alive1"), "S2;BEING WRITTEN\r\n");
    ::close(alive);

    // The live store, read at last, ends well: its answers are OUT.CSV.
    std::thread drain([fd = live.out] {
        char chunk[65536];
        while (::read(fd, chunk, sizeof chunk) > 0) {
        }
    });
    int status = -1;
    ::waitpid(live.pid, &status, 0);
    drain.join();
    ::close(live.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << testing::ReadFile("store.err");
    EXPECT_TRUE(testing::ReadFile("OUT.CSV") == base);

    Store last = StartStore(Output::Discarded);
    EXPECT_EQ(Wait(last), 0);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

// The window's search, its process killed or terminated while the answers are written (a
// desktop session ending, the window killed from a task manager): the next store finds nothing
// left and the previous answers whole.
class StoppingSink : public testing::RecordingSink {
public:
    explicit StoppingSink(int ready) : ready_(ready) {}
    bool PutRow(std::int32_t row, std::string_view, std::string_view) override {
        if (row == 50000) {
            if (::write(ready_, "!", 1) != 1) ::_exit(3);
            ::pause();
        }
        return true;
    }

private:
    int ready_;
};

TEST_F(StoreTest, TheWindowsSearchEndedByASignalLeavesNothingBehind) {
    const std::string base = Base();
    testing::WriteFile("CIM97.CSV", base);
    for (const int signal : {SIGKILL, SIGTERM}) {
        testing::WriteFile("OUT.CSV", kPrevious);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGTERM, SIG_DFL);
            SearchState state;
            state.CurrentSourceFile = "CIM97.CSV";
            StoppingSink sink(ready[1]);
            testing::RunSearch(state, {"FRACTURE", "", "", "", "", ""}, sink);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the search never reached its 50,000th row";
        ::close(ready[0]);
        ::kill(pid, signal);
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(testing::ReadFile("OUT.CSV"), kPrevious) << signal;

        Store next = StartStore(Output::Discarded);
        EXPECT_EQ(Wait(next), 0) << testing::ReadFile("store.err");
        EXPECT_EQ(Temporaries(), std::vector<std::string>{}) << signal;
        EXPECT_TRUE(testing::ReadFile("OUT.CSV") == base);
    }
}

}  // namespace
}  // namespace talvane
