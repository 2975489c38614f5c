#pragma once

// Shared by the tests of where the answers are kept: a working folder of its own for each test,
// with the user's state folder ($XDG_STATE_HOME) elsewhere, removed afterwards.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace talvane::testing {

class InTempDirWithState : public InTempDir {
protected:
    void SetUp() override {
        InTempDir::SetUp();
        const char* previous = std::getenv("XDG_STATE_HOME");
        previousState_ = previous != nullptr ? std::optional<std::string>(previous) : std::nullopt;
        state_ = std::filesystem::temp_directory_path() /
                 ("talvane-state-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(state_);
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
        previousUmask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(previousUmask_);
        if (previousState_)
            ::setenv("XDG_STATE_HOME", previousState_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(state_, ignored);
        InTempDir::TearDown();
    }
    // $XDG_STATE_HOME/talvane, as UserStateFolder() finds it.
    std::string StateFolder() const { return (state_ / "talvane").string(); }

private:
    std::filesystem::path state_;
    std::optional<std::string> previousState_;
    mode_t previousUmask_ = 022;
    static inline int counter_ = 0;
};

inline mode_t ModeOf(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A user other than this one for files made to be someone else's: only root can give them away.
constexpr uid_t kOtherUser = 65534;
inline bool CanGiveFilesAway() { return ::geteuid() == 0; }

}  // namespace talvane::testing
