#include "WorkFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace talvane {

namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

}  // namespace

std::string UserDataFolder() {
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty()) {
        const std::string home = Environment("HOME");
        data = Joined(home.empty() ? "/" : home, ".local/share");
    }
    return Joined(data, "talvane");
}

std::string DemoFolder(const std::string& programFolder) {
    for (const char* relative : {TALVANE_DEMO_FROM_WINDOW_DIR, "../share/talvane/demo"}) {
        std::error_code error;
        const fs::path folder = (fs::path(programFolder) / relative).lexically_normal();
        if (fs::is_directory(folder, error)) return folder.string();
    }
    return {};
}

bool HoldsDiagnosticsBase(const std::string& folder) {
    if (folder.empty()) return false;
    const std::string base = Joined(folder, kDiagnosticsFile);
    struct stat status {};
    return ::stat(base.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(base.c_str(), R_OK) == 0;
}

FolderPreparation PrepareDataFolder(const std::string& folder, const std::string& demoFolder) {
    FolderPreparation result;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        result.error = "Impossible de créer le dossier de travail « " + folder + " ».";
        return result;
    }
    for (const char* base : kBaseFileNames) {
        const fs::path target = fs::path(folder) / base;
        // A link of any kind, even dangling, counts as the user's own: copying over it would
        // write through it.
        if (fs::exists(fs::symlink_status(target, error))) continue;
        const fs::path source = fs::path(demoFolder) / base;
        if (demoFolder.empty() || !fs::exists(source, error)) continue;  // the missing base speaks for itself later
        if (!fs::copy_file(source, target, fs::copy_options::none, error)) {
            // A copy cut short (a full disk) would pass for the user's base at the next start.
            if (error != std::errc::file_exists) fs::remove(target, error);
            result.error =
                std::string("Impossible de copier la base de démonstration « ") + base + " » dans « " + folder + " ».";
            return result;
        }
        // The copy keeps the shipped file's read-only mode; the user may edit the bases.
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, error);
        result.copied.emplace_back(base);
    }
    return result;
}

}  // namespace talvane
