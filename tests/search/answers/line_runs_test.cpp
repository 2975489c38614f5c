// LineRuns on its own: what it writes is the lines and their CR LF in order, whatever the pieces
// and however the descriptor takes them.

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LineRuns.h"
#include "TempFolder.h"

namespace talvane {
namespace {

// Every line of a content, each with its line end written by the answers: CR LF.
struct Lines {
    std::shared_ptr<std::string> content = std::make_shared<std::string>();
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // offset, size

    void Add(const std::string& line, std::string_view end) {
        lines.emplace_back(content->size(), line.size());
        content->append(line).append(end);
    }
    std::string_view Line(std::size_t i) const {
        return std::string_view(*content).substr(lines[i].first, lines[i].second);
    }
    KeptContent Kept() const { return {content, *content}; }
};

// Long lines (each a run of its own) every other one taken, some ended by CR alone (two pieces),
// and short ones (copied) between: more pieces than one writev takes.
Lines ManyRuns(std::size_t count) {
    Lines made;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = i % 5 == 0 ? 40 : 2100 + i % 7;
        std::string line = std::to_string(i);
        line.append(";").append(size, static_cast<char>('A' + i % 26));
        made.Add(line, i % 3 == 0 ? "\r" : "\r\n");
    }
    return made;
}

std::string Expected(const Lines& made, std::size_t step) {
    std::string expected;
    for (std::size_t i = 0; i < made.lines.size(); i += step) expected.append(made.Line(i)).append("\r\n");
    return expected;
}

class LineRunsTest : public testing::InTempDir {};

TEST_F(LineRunsTest, MoreRunsThanOneWriteTakesAreWrittenWholeAndInOrder) {
    const Lines made = ManyRuns(6000);
    // A buffer larger than all the answers: only the number of pieces makes them written early.
    for (const std::size_t bufferSize : {LineRuns::kDefaultSize, std::size_t{64} << 20}) {
        SCOPED_TRACE(bufferSize);
        const int fd = ::open("answers", O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        LineRuns runs(bufferSize);
        runs.Start(fd);
        runs.Keep(made.Kept());
        for (std::size_t i = 0; i < made.lines.size(); i += 2) ASSERT_TRUE(runs.AddLine(made.Line(i)));
        ASSERT_TRUE(runs.Flush());
        ::close(fd);
        EXPECT_TRUE(testing::ReadFile("answers") == Expected(made, 2));
    }
}

// Bytes valid during the call only, short (copied) and long (written at once), between lines of
// the kept content: all in order, and the long ones written before the call returns.
TEST_F(LineRunsTest, PassingBytesKeepTheirPlaceAmongTheLines) {
    const Lines made = ManyRuns(300);
    const int fd = ::open("answers", O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    LineRuns runs;
    runs.Start(fd);
    runs.Keep(made.Kept());
    std::string expected;
    for (std::size_t i = 0; i < made.lines.size(); ++i) {
        ASSERT_TRUE(runs.AddLine(made.Line(i)));
        expected.append(made.Line(i)).append("\r\n");
        std::string passing(i % 2 == 0 ? 100 : (std::size_t{64} << 10) + i, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(runs.AddPassing(passing));
        expected += passing;
        if (i % 2 != 0) {
            EXPECT_EQ(runs.Written(), expected.size()) << "long passing bytes are written at once";
        }
        passing.assign(passing.size(), '!');  // gone once the call returns
    }
    ASSERT_TRUE(runs.Flush());
    ::close(fd);
    EXPECT_TRUE(testing::ReadFile("answers") == expected);
}

void Interrupt(int) {}

// Reads the pipe in a thread that never takes SIGALRM, up to `most` bytes, then closes it.
std::thread Reader(int fd, std::size_t most, std::string& read) {
    return std::thread([fd, most, &read] {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        char some[777];
        while (read.size() < most) {
            const ssize_t got = ::read(fd, some, std::min(sizeof some, most - read.size()));
            if (got <= 0) break;
            read.append(some, static_cast<std::size_t>(got));
        }
        ::close(fd);
    });
}

// A pipe read slowly, its writer interrupted by a signal over and over: writes come back short
// or with EINTR, and the rest is written after.
TEST_F(LineRunsTest, WritesCutShortOrInterruptedAreResumed) {
    const Lines made = ManyRuns(4000);
    const std::string expected = Expected(made, 1);
    struct sigaction interrupt {};
    interrupt.sa_handler = Interrupt;  // no SA_RESTART: a blocked write comes back
    sigemptyset(&interrupt.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGALRM, &interrupt, &previous), 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string read;
    std::thread reader = Reader(ends[0], expected.size() + 1, read);
    const itimerval often{{0, 200}, {0, 200}};
    ::setitimer(ITIMER_REAL, &often, nullptr);
    LineRuns runs;
    runs.Start(ends[1]);
    runs.Keep(made.Kept());
    bool written = true;
    for (std::size_t i = 0; i < made.lines.size(); ++i) written = runs.AddLine(made.Line(i)) && written;
    written = runs.Flush() && written;
    const itimerval stop{};
    ::setitimer(ITIMER_REAL, &stop, nullptr);
    ::close(ends[1]);
    reader.join();
    ::sigaction(SIGALRM, &previous, nullptr);
    EXPECT_TRUE(written) << runs.ErrorNumber();
    EXPECT_TRUE(read == expected);
}

// The reader goes part way: what it read is the start of the lines, and the failure is told.
TEST_F(LineRunsTest, AWriteThatFailsPartWayIsToldAndWhatWasWrittenIsTheStart) {
    const Lines made = ManyRuns(4000);
    const std::string expected = Expected(made, 1);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string read;
    std::thread reader = Reader(ends[0], 1'500'000, read);
    LineRuns runs;
    runs.Start(ends[1]);
    runs.Keep(made.Kept());
    bool written = true;
    for (std::size_t i = 0; i < made.lines.size() && written; ++i) written = runs.AddLine(made.Line(i));
    written = written && runs.Flush();
    reader.join();
    ::close(ends[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(runs.ErrorNumber(), EPIPE);
    EXPECT_FALSE(runs.AddCopy("more")) << "nothing is written after a failure";
    EXPECT_EQ(read.size(), 1'500'000u);
    EXPECT_TRUE(expected.starts_with(read));
}

}  // namespace
}  // namespace talvane
