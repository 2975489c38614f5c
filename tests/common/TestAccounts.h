#pragma once

// Throwaway user accounts for the tests of rights, made by root with useradd and removed with
// userdel when the test ends, failed or not; accounts a test killed before it could remove them
// are removed by the next one. Root ignores a folder's rights: every test of them runs the
// program as one of these ordinary accounts (setpriv). Plain C++, for the core and window tests.

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvane::testing {

// The accounts' names: the prefix, the making process's id, then the account's role.
inline constexpr const char* kAccountPrefix = "tlvt-";

struct TestAccount {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
    std::string home;  // made by the test, 0700, the account's own
};

// What a program run as an account did.
struct AccountRun {
    int status = -1;  // its exit status, or -1 when it did not exit
    std::string out;
    std::string err;
};

inline int RunQuietly(const std::vector<std::string>& command) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string ReadWhole(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class TestAccounts {
public:
    TestAccounts() { RemoveLeftovers(); }
    ~TestAccounts() {
        for (const TestAccount& account : made_) RunQuietly({"userdel", account.name});
    }
    TestAccounts(const TestAccounts&) = delete;
    TestAccounts& operator=(const TestAccounts&) = delete;

    // Why accounts cannot be made here; empty when they can.
    static std::string WhyNot() {
        if (::geteuid() != 0) return "making the coders' accounts needs root (useradd): run the tests as root";
        if (::access("/usr/sbin/useradd", X_OK) != 0 && ::access("/usr/bin/useradd", X_OK) != 0)
            return "useradd is missing";
        if (::access("/usr/bin/setpriv", X_OK) != 0) return "setpriv (util-linux) is missing";
        return {};
    }

    // An account for `role` ("a", "b"), its home made in `folder`; nothing when useradd refused.
    std::optional<TestAccount> Make(const std::string& role, const std::string& folder) {
        TestAccount account;
        account.name = kAccountPrefix + std::to_string(::getpid()) + "-" + role;
        account.home = folder + "/home-" + role;
        if (RunQuietly({"useradd", "--no-create-home", "--home-dir", account.home, "--shell", "/usr/sbin/nologin",
                        "--user-group", account.name}) != 0)
            return std::nullopt;
        made_.push_back(account);
        const passwd* entry = ::getpwnam(account.name.c_str());
        if (entry == nullptr) return std::nullopt;
        account.uid = entry->pw_uid;
        account.gid = entry->pw_gid;
        made_.back() = account;
        if (::mkdir(account.home.c_str(), 0700) != 0 || ::chown(account.home.c_str(), account.uid, account.gid) != 0)
            return std::nullopt;
        return account;
    }

    // Runs `command` as the account in `folder`, with this umask and the environment of a plain
    // session (HOME, LOGNAME, PATH, the sanitizers' settings and `environment`); its output is
    // kept whole.
    static AccountRun Run(const TestAccount& account, mode_t umask, const std::string& folder,
                          const std::vector<std::string>& command, const std::vector<std::string>& environment = {}) {
        AccountRun run;
        char outName[] = "/tmp/talvane-run-out.XXXXXX";
        char errName[] = "/tmp/talvane-run-err.XXXXXX";
        const int out = ::mkstemp(outName);
        const int err = ::mkstemp(errName);
        if (out < 0 || err < 0) return run;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            ::umask(umask);
            // The sanitizers' settings of the run hold for the program it runs.
            std::vector<std::string> kept;
            for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
                if (const char* value = std::getenv(name)) kept.push_back(std::string(name) + "=" + value);
            ::clearenv();
            for (std::string& setting : kept) ::putenv(setting.data());
            ::setenv("HOME", account.home.c_str(), 1);
            ::setenv("LOGNAME", account.name.c_str(), 1);
            ::setenv("USER", account.name.c_str(), 1);
            ::setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
            std::vector<std::string> line = {"setpriv", "--reuid=" + std::to_string(account.uid),
                                             "--regid=" + std::to_string(account.gid), "--init-groups", "--"};
            line.insert(line.end(), command.begin(), command.end());
            std::vector<char*> argv;
            for (std::string& part : line) argv.push_back(part.data());
            argv.push_back(nullptr);
            ::execv("/usr/bin/setpriv", argv.data());
            ::_exit(127);
        }
        int status = 0;
        while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.status = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ::close(out);
        ::close(err);
        run.out = ReadWhole(outName);
        run.err = ReadWhole(errName);
        ::unlink(outName);
        ::unlink(errName);
        return run;
    }

private:
    // Accounts of this prefix whose making process is gone: a test ended by a signal left them.
    static void RemoveLeftovers() {
        std::ifstream passwd("/etc/passwd");
        std::vector<std::string> gone;
        for (std::string line; std::getline(passwd, line);) {
            if (!line.starts_with(kAccountPrefix)) continue;
            const std::string name = line.substr(0, line.find(':'));
            const pid_t maker =
                static_cast<pid_t>(std::atol(name.c_str() + std::char_traits<char>::length(kAccountPrefix)));
            if (maker > 0 && ::kill(maker, 0) != 0 && errno == ESRCH) gone.push_back(name);
        }
        for (const std::string& name : gone) RunQuietly({"userdel", name});
    }

    std::vector<TestAccount> made_;
};

}  // namespace talvane::testing
