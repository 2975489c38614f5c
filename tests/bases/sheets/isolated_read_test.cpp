/*
 * Runs a sender in a child process through ReadIsolated and checks how its end is reported:
 * complete, failed, too large or stalled. Each case pairs a sender with its limits and the end
 * expected. After each one the parent must have no child left and as many open descriptors as
 * before the first, so a leak in any outcome shows.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "IsolatedRead.h"

namespace talvane::sheets {
namespace {

using End = IsolatedOutcome::End;

// Writes every byte (the child's side, where no signal is caught). False once the pipe is closed.
bool WriteAll(int fd, std::string_view bytes) {
    // A write may take fewer bytes than it is given, so the loop goes on with the rest. Empty
    // input succeeds without a write.
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Whether every child this process made has been reaped.
bool NoChildLeft() {
    int status = 0;
    // waitpid gives 0 for a child still running and a process id for one that ended unreaped; only
    // -1 with ECHILD means none is left. The call itself reaps an ended child, so a second call
    // could hide the first's finding.
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

std::size_t OpenDescriptors() {
    // The count includes the descriptor that lists the folder, the same at each call, so only
    // differences between counts mean something.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// More than a pipe holds, so that the child blocks until the parent reads.
std::string Pattern() {
    std::string bytes;
    // At least 3 MiB of rising numbers, so that a piece lost, repeated or out of order changes the
    // comparison. It must stay within the usual size limit, since that case expects Sent.
    for (std::size_t i = 0; bytes.size() < (std::size_t{3} << 20); ++i) bytes += std::to_string(i) + ';';
    return bytes;
}

TEST(IsolatedRead, EachEndOfTheChildIsToldAndTheChildIsReaped) {
    const std::string pattern = Pattern();
    struct Case {
        std::string name;
        std::function<bool(int)> send;
        IsolatedLimits limits;
        End end;
        std::string bytes;
    };
    const IsolatedLimits usual;
    // A child that never ends by itself: only the parent's bound stops it.
    const IsolatedLimits small{1000, usual.quietMilliseconds};
    // Only the wait is shortened, so this case ends by silence and not by size.
    const IsolatedLimits quick{usual.mostBytes, 200};
    const std::vector<Case> cases = {
        {"sends a long stream", [&](int fd) { return WriteAll(fd, pattern); }, usual, End::Sent, pattern},
        {"sends nothing", [](int) { return true; }, usual, End::Sent, ""},
        {"fails",
         [](int fd) {
             // Bytes sent before a failure do not turn it into a success.
             WriteAll(fd, "début");
             return false;
         },
         usual, End::Failed, ""},
        {"throws", [](int) -> bool { throw std::runtime_error("lecture"); }, usual, End::Failed, ""},
        {"aborts",
         [](int fd) {
             WriteAll(fd, "début");
             std::abort();
             // Never reached, but it gives the lambda the bool result that the field's type needs.
             return true;
         },
         usual, End::Failed, ""},
        {"sends without end",
         [](int fd) {
             // Ten bytes a write pass the limit of 1000 after about a hundred writes.
             while (WriteAll(fd, "0123456789")) {
             }
             return false;
         },
         small, End::TooLarge, ""},
        {"stops sending",
         [](int fd) {
             WriteAll(fd, "début");
             // The pipe stays open and silent, so the parent sees neither data nor an end. The
             // loop is there because pause returns after a handled signal.
             for (;;) pause();
             return true;
         },
         quick, End::Stalled, ""},
    };
    const std::size_t descriptors = OpenDescriptors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IsolatedOutcome outcome = ReadIsolated(c.send, c.limits);
        EXPECT_EQ(outcome.end, c.end);
        // The other ends leave their bytes unchecked, so the empty strings in those cases promise
        // nothing.
        if (c.end == End::Sent) {
            EXPECT_EQ(outcome.bytes, c.bytes);
        }
        EXPECT_TRUE(NoChildLeft());
        EXPECT_EQ(OpenDescriptors(), descriptors);
    }
}

}  // namespace
}  // namespace talvane::sheets
