/*
 * Runs child processes for the benchmarks, measuring their time and peak memory, and controls or
 * checks how much of a file is in the page cache. RunJob starts a pipeline through Spawn and reaps
 * every stage it started; RunForked does the same for one command with fork and exec. StartProcess
 * and WaitProcess split starting from waiting, for callers with work to do in between. Descriptors
 * are opened close-on-exec, so a child keeps only the standard streams set up for it.
 */
#include "Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace talvane::bench {

namespace {

// The process environment, with LC_ALL=C in place of any LC_ALL it had.
std::vector<char*> Environment(bool cLocale) {
    // Holds borrowed pointers into environ, so the environment must not change before the child
    // has started.
    std::vector<char*> env;
    // Static because its address leaves with the returned vector.
    static char cAll[] = "LC_ALL=C";
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!cLocale || std::strncmp(*entry, "LC_ALL=", 7) != 0) env.push_back(*entry);
    if (cLocale) env.push_back(cAll);
    env.push_back(nullptr);
    return env;
}

// A negative descriptor leaves the child with this process's own stream. The copies made by dup2
// lose close-on-exec, which is how they survive into the program.
pid_t Spawn(const Command& command, int in, int out, int err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    // Every other descriptor this process holds is close-on-exec.
    std::vector<char*> argv;
    for (const std::string& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env = Environment(command.cLocale);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, hence strerror(error) below. The program is
    // looked up in PATH.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(error));
        return -1;
    }
    return pid;
}

}  // namespace

JobResult RunJob(const Job& job, const std::string& errors) {
    JobResult result;
    const char* outputPath = job.output.empty() ? "/dev/null" : job.output.c_str();
    const int output = ::open(outputPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) {
        std::perror(outputPath);
        result.failed = true;
        return result;
    }
    const int error = errors.empty() ? -1 : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Only reported: the job still runs, and its last stage writes errors to our stderr.
    if (!errors.empty() && error < 0) std::perror(errors.c_str());
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    // Read end of the pipe from the previous stage, or -1 when there is none; this function owns
    // it until it is closed.
    int in = -1;
    for (std::size_t i = 0; i < job.stages.size(); ++i) {
        const bool last = i + 1 == job.stages.size();
        int pipeEnds[2] = {-1, -1};
        if (!last && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
            std::perror("pipe");
            result.failed = true;
            break;
        }
        const pid_t pid = Spawn(job.stages[i], in, last ? output : pipeEnds[1], last ? error : -1);
        if (in >= 0) ::close(in);
        // Our copy of the write end must go at once: while it is open, the next stage never sees
        // the end of its input and the waits below would hang.
        if (!last) ::close(pipeEnds[1]);
        in = last ? -1 : pipeEnds[0];
        if (pid < 0) {
            result.failed = true;
            break;
        }
        pids.push_back(pid);
    }
    // Still open only after a break. Closing it lets an earlier stage fail on its write instead of
    // blocking on a full pipe.
    if (in >= 0) ::close(in);
    ::close(output);
    if (error >= 0) ::close(error);
    // Stages already started are reaped even when a later one failed, so no child is left behind.
    for (const pid_t pid : pids) {
        int status = 0;
        // wait4 gives the usage of this one child. The job's peak is the largest stage, not the
        // sum: 3000 and 5000 KiB give 5000.
        struct rusage usage {};
        while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        // Exit status 1 is accepted, as grep uses it for no match; 2 or more, or death by a
        // signal, is a failure.
        if (!WIFEXITED(status) || WEXITSTATUS(status) >= 2) result.failed = true;
        // glibc declares ru_maxrss as a member of an anonymous union
        result.peakKiB = std::max(result.peakKiB, usage.ru_maxrss);  // NOLINT(cppcoreguidelines-pro-type-union-access)
    }
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

JobResult RunForked(const Command& command, const std::string& output) {
    JobResult result;
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        std::perror(output.c_str());
        result.failed = true;
        return result;
    }
    // Arguments and environment are built before the clock and the fork, leaving the child only to
    // redirect its output and exec.
    std::vector<char*> argv;
    for (const std::string& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env = Environment(command.cLocale);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::execvpe(argv[0], argv.data(), env.data());
        ::_exit(127);
    }
    ::close(out);
    int status = 0;
    struct rusage usage {};
    // The test of pid matters after a failed fork: wait4 on -1 would take any other child.
    while (pid > 0 && ::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A child that could not exec leaves with 127, so it counts as failed here.
    result.failed = pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) >= 2;
    result.peakKiB = usage.ru_maxrss;  // NOLINT(cppcoreguidelines-pro-type-union-access): see RunJob
    return result;
}

// The child shares our three standard streams. Check for -1 before calling WaitProcess, which
// would then wait for any child.
int StartProcess(const Command& command) { return Spawn(command, -1, -1, -1); }

bool WaitProcess(int pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    // Stricter than RunJob: only status 0 is success.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void EvictFromPageCache(const std::string& path) {
    // An offset and length of 0 in the advice below cover the whole file. The kernel may keep some
    // pages even so; ResidentShare tells what remains.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::perror(path.c_str());
    ::fdatasync(fd);  // dirty pages cannot be dropped
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

double ResidentShare(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    // Stays -1 when the share cannot be told, which includes an empty file.
    double share = -1;
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        // Mapped but never read, since touching a page would load it and spoil the answer.
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = ::sysconf(_SC_PAGESIZE);
            // Rounds up to count a partly filled last page: 10000 bytes in pages of 4096 make 3.
            const std::size_t pages = (size + page - 1) / page;
            std::vector<unsigned char> resident(pages);
            if (::mincore(map, size, resident.data()) == 0) {
                std::size_t in = 0;
                // Only the lowest bit of each byte says whether the page is resident; the others
                // are reserved.
                for (const unsigned char flag : resident) in += flag & 1;
                share = static_cast<double>(in) / static_cast<double>(pages);
            }
            ::munmap(map, size);
        }
    }
    ::close(fd);
    return share;
}

void ReadThrough(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::perror(path.c_str());
    // The bytes are thrown away: reading them is what fills the page cache.
    const auto buffer = std::make_unique<char[]>(1 << 20);
    while (::read(fd, buffer.get(), 1 << 20) > 0) {
    }
    ::close(fd);
}

}  // namespace talvane::bench
