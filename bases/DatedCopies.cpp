#include "DatedCopies.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "BaseLineCount.h"
#include "BaseLinks.h"
#include "BaseReplace.h"
#include "FileIo.h"

namespace talvane {

namespace {

// A number of copies of one day beyond any folder's: the digits of an int, less one.
constexpr std::size_t kMostNumberDigits = 9;

bool AllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

int ValueOf(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

// Whether `day` is "YYYY-MM-DD" naming a day of the calendar, as LocalDay writes one.
bool IsDay(std::string_view day) {
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return false;
    const std::string_view year = day.substr(0, 4);
    const std::string_view month = day.substr(5, 2);
    const std::string_view date = day.substr(8, 2);
    if (!AllDigits(year) || !AllDigits(month) || !AllDigits(date)) return false;
    const int y = ValueOf(year);
    const int m = ValueOf(month);
    const int d = ValueOf(date);
    if (m < 1 || m > 12 || d < 1) return false;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "-2026-12-14" at the end of `stem`: the day, else empty.
std::string_view DayAtEnd(std::string_view stem) {
    constexpr std::size_t kDashAndDay = 11;
    if (stem.size() <= kDashAndDay || stem[stem.size() - kDashAndDay] != '-') return {};
    const std::string_view day = stem.substr(stem.size() - kDashAndDay + 1);
    return IsDay(day) ? day : std::string_view();
}

std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::optional<DatedCopyName> ReadDatedName(std::string_view fileName) {
    if (fileName.empty() || fileName.find('/') != std::string_view::npos) return std::nullopt;
    // The extension as DatedName sees it: from the last dot, unless that dot starts the name.
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) dot = fileName.size();
    std::string_view stem = fileName.substr(0, dot);
    const std::string_view extension = fileName.substr(dot);

    DatedCopyName name;
    std::string_view day = DayAtEnd(stem);
    if (day.empty()) {
        // "-<day>-<number>", the number from 2 on without leading zero.
        const std::size_t dash = stem.rfind('-');
        if (dash == std::string_view::npos) return std::nullopt;
        const std::string_view number = stem.substr(dash + 1);
        if (!AllDigits(number) || number.size() > kMostNumberDigits || number.front() == '0') return std::nullopt;
        name.number = ValueOf(number);
        if (name.number < 2) return std::nullopt;
        stem = stem.substr(0, dash);
        day = DayAtEnd(stem);
        if (day.empty()) return std::nullopt;
    }
    name.day = std::string(day);
    name.base = std::string(stem.substr(0, stem.size() - day.size() - 1)).append(extension);
    // Only the names DatedName itself makes for that base are copies of it.
    if (DatedName(name.base, name.day, name.number) != fileName) return std::nullopt;
    return name;
}

DatedCopies FindDatedCopies(const std::string& path) {
    DatedCopies found;
    // A link leads the way even when it leads nowhere: the copies may outlive the base.
    const std::string base = FollowBaseLinks(path).path;
    const std::string folder = FolderPart(base);
    const std::string name = base.substr(folder.size());
    found.folder = folder.empty() ? std::string(".") : folder;

    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(found.folder.c_str()), ::closedir);
    if (!listing) {
        found.error = FrenchReason(errno);
        return found;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (entry == nullptr) {
            if (errno != 0) found.error = FrenchReason(errno);
            break;
        }
        const std::optional<DatedCopyName> dated = ReadDatedName(entry->d_name);
        if (!dated || dated->base != name) continue;
        std::string copy = folder + entry->d_name;
        BaseLineCount count = CountBaseLines(copy);
        found.copies.push_back({std::move(copy), dated->day, dated->number, count.lines, std::move(count.error)});
    }
    std::ranges::sort(found.copies, [](const DatedCopy& a, const DatedCopy& b) {
        return a.day != b.day ? a.day > b.day : a.number > b.number;
    });
    return found;
}

std::string FrenchDay(std::string_view day) {
    if (day.size() != 10) return std::string(day);
    return std::string(day.substr(8, 2)) + "/" + std::string(day.substr(5, 2)) + "/" + std::string(day.substr(0, 4));
}

std::string CopyTitle(const DatedCopy& copy) {
    return (copy.number > 1 ? "copie n° " + std::to_string(copy.number) + " du " : std::string("copie du ")) +
           FrenchDay(copy.day);
}

}  // namespace talvane
