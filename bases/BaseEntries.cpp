/*
 * Reads a base file whole into memory, cuts it into lines, lets lines be added, taken out or
 * swapped, and joins them back into bytes. Each line is a pair of views into strings the object
 * owns, so an edit moves views and never text. Reading fills one buffer from the file and hands it
 * to the constructor, which sets the tail aside and splits the rest. Indexes given out earlier go
 * stale once a line is inserted or removed before them.
 */
#include "BaseEntries.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "LineRules.h"

namespace talvane {

namespace {

constexpr std::string_view kNewLineEnd = lines::kWrittenLineEnd;

}  // namespace

// Without a ';' the find gives npos and the whole text comes back, so check IsEntry first. `A;B;C`
// has the code `A` and the label `B;C`.
std::string_view BaseEntries::Line::Code() const { return text.substr(0, text.find(';')); }

std::string_view BaseEntries::Line::Label() const {
    const std::size_t semicolon = text.find(';');
    return semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
}

BaseEntries::BaseEntries(std::string bytes) {
    // The views must be cut from the string stored in the deque, not from the parameter, whose
    // bytes are moved away here.
    const std::string_view content = bytes_.emplace_back(std::move(bytes));
    const std::size_t endOfContent = lines::FindEndOfContent(content);
    const std::string_view body = content.substr(0, endOfContent);
    if (endOfContent != lines::npos) tail_ = content.substr(endOfContent);
    for (std::size_t start = 0; start < body.size();) {
        const std::size_t end = lines::FindLineEnd(body, start);
        if (end == lines::npos) {
            lines_.push_back({body.substr(start), {}});
            break;
        }
        const std::size_t next = lines::SkipLineEnd(body, end);
        lines_.push_back({body.substr(start, end - start), body.substr(end, next - end)});
        start = next;
    }
}

bool BaseEntries::OnlyForeignLineEnds() const {
    return lines_.size() == 1 && lines_.front().end.empty() && lines::HoldsLf(lines_.front().text);
}

BaseEntries::Line BaseEntries::NewEntry(std::string_view code, std::string_view label) {
    std::string& bytes = bytes_.emplace_back();
    bytes.reserve(code.size() + 1 + label.size() + kNewLineEnd.size());
    bytes.append(code).append(1, ';').append(label).append(kNewLineEnd);
    // The view is taken after the last append, since an append that grows the string could move
    // its bytes.
    const std::string_view line = bytes;
    return {line.substr(0, line.size() - kNewLineEnd.size()), line.substr(line.size() - kNewLineEnd.size())};
}

void BaseEntries::Insert(std::size_t index, const Line& line) {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), line);
}

BaseEntries::Line BaseEntries::Remove(std::size_t index) {
    const Line removed = lines_[index];
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    // Only the views leave lines_; the bytes stay in bytes_, so the returned line can be inserted
    // again.
    return removed;
}

BaseEntries::Line BaseEntries::Replace(std::size_t index, const Line& line) {
    const Line replaced = lines_[index];
    lines_[index] = line;
    return replaced;
}

std::string BaseEntries::Serialise() const {
    // Counting a full CR LF for each line gives an upper bound, as a line may end in a lone CR or
    // in nothing.
    std::size_t size = tail_.size();
    for (const Line& line : lines_) size += line.text.size() + kNewLineEnd.size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        out.append(lines_[i].text);
        // Only the last line read may lack its line end; a line added after it needs one between.
        if (!lines_[i].end.empty())
            out.append(lines_[i].end);
        else if (i + 1 < lines_.size())
            out.append(kNewLineEnd);
    }
    out.append(tail_);
    return out;
}

std::vector<std::size_t> BaseEntries::MatchingEntries(const MatchRule& rule,
                                                      const std::function<bool(const Line&)>& alsoKept) const {
    std::vector<std::size_t> found;
    std::string scratch;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        // `alsoKept` is asked only about entries the rule did not match, so it can never bring in
        // a line without ';'.
        if (line.IsEntry() && (rule.Matches(line.text, scratch) || (alsoKept && alsoKept(line)))) found.push_back(i);
    }
    return found;
}

std::vector<std::size_t> BaseEntries::Entries() const {
    std::vector<std::size_t> entries;
    entries.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].IsEntry()) entries.push_back(i);
    return entries;
}

ReadBase ReadBaseEntries(const std::string& fileName) {
    ReadBase read;
    const auto failed = [&read](int error) {
        read.errorNumber = error;
        read.reason = FrenchReason(error);
        return std::move(read);
    };
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    std::string bytes;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        // Kept before the close below, which may overwrite errno.
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else {
        // A regular file's size is a good first guess; a file that grows meanwhile is read on.
        bytes.resize((S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0) + 1);
        // The spare byte lets a file of 100 bytes fill 100 of 101, so the next read meets the end
        // without the buffer growing.
        std::size_t size = 0;
        for (;;) {
            const ssize_t got = ReadSome(fd, bytes.data() + size, bytes.size() - size);
            if (got < 0) {
                error = errno;
                break;
            }
            if (got == 0) break;
            size += static_cast<std::size_t>(got);
            // A full buffer must grow before the next read: a read into no room returns 0, which
            // would pass for the end of the file.
            if (size == bytes.size()) bytes.resize(bytes.size() * 2);
        }
        bytes.resize(size);
    }
    ::close(fd);
    if (error != 0) return failed(error);
    read.base = BaseEntries(std::move(bytes));
    return read;
}

}  // namespace talvane
