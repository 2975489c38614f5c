#include "BaseChanges.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "FileIo.h"
#include "LineRules.h"

namespace talvane {

namespace {

// A block read at a time; a longer line makes it grow, up to the limit held.
constexpr std::size_t kBlockSize = std::size_t{256} << 10;
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

std::string Amount(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " Mio" : std::to_string(bytes) + " octets";
}

// One base file, open for reading, and where its reading failed.
class BaseFile {
public:
    BaseFile(const std::string& path, BaseComparison& outcome) : path_(path), outcome_(outcome) {}
    ~BaseFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    BaseFile(const BaseFile&) = delete;
    BaseFile& operator=(const BaseFile&) = delete;

    // A regular file opened for reading only; a folder, a FIFO or a device is refused.
    bool Open() {
        // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below anyway.
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) return Fail(errno);
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return Fail(errno);
        if (!S_ISREG(info.st_mode)) return Fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return true;
    }

    // Hands each line of the content (without its line end) to `each`, from the file's start,
    // holding no more than a block or the longest line. False when the reading failed (the reason
    // told) or `each` stopped it (`stopped` set).
    bool ForEachLine(std::size_t mostHeld, const std::function<bool(std::string_view)>& each, bool& stopped) {
        return Read(mostHeld, &each, stopped);
    }
    // Reads the content through, without a line handed on: false when it cannot be read or is no
    // text.
    bool CheckContent(std::size_t mostHeld) {
        bool stopped = false;
        return Read(mostHeld, nullptr, stopped);
    }

    bool Fail(int error) { return Fail(error, FrenchReason(error)); }
    bool Fail(int error, std::string reason) {
        outcome_.failedFile = path_;
        outcome_.errorNumber = error;
        outcome_.reason = std::move(reason);
        return false;
    }

private:
    bool Read(std::size_t mostHeld, const std::function<bool(std::string_view)>* each, bool& stopped) {
        if (::lseek(fd_, 0, SEEK_SET) != 0) return Fail(errno);
        buffer_.resize(std::min(kBlockSize, std::max<std::size_t>(mostHeld, 1)));
        std::size_t begin = 0;  // the first byte not yet handed on
        std::size_t end = 0;    // the end of the bytes read
        bool ended = false;     // the end of content is read: no byte more comes
        for (;;) {
            if (begin > 0) {
                std::memmove(buffer_.data(), buffer_.data() + begin, end - begin);
                end -= begin;
                begin = 0;
            }
            if (end == buffer_.size()) {
                if (buffer_.size() >= mostHeld)
                    return Fail(0, "une ligne dépasse " + Amount(mostHeld) + ", plus qu'une comparaison n'en lit");
                buffer_.resize(std::min(buffer_.size() * 2, mostHeld));
            }
            const ssize_t got = ReadSome(fd_, buffer_.data() + end, buffer_.size() - end);
            if (got < 0) return Fail(errno);
            std::size_t fresh = static_cast<std::size_t>(got);
            if (fresh == 0) ended = true;
            const std::size_t stop = lines::FindEndOfContent({buffer_.data() + end, fresh});
            if (stop != lines::npos) {
                fresh = stop;
                ended = true;
            }
            if (std::memchr(buffer_.data() + end, '\0', fresh) != nullptr)
                return Fail(0, "il contient des octets nuls : ce n'est pas une base de codes, mais un fichier binaire");
            end += fresh;
            if (each == nullptr) {
                begin = end;
                if (ended) return true;
                continue;
            }
            const std::string_view bytes(buffer_.data(), end);
            for (;;) {
                const std::size_t lineEnd = lines::FindLineEnd(bytes, begin);
                // A CR last of the bytes read may have its LF in the next read.
                if (lineEnd == lines::npos || (lineEnd + 1 == end && !ended)) break;
                if (!(*each)(bytes.substr(begin, lineEnd - begin))) return !(stopped = true);
                begin = lines::SkipLineEnd(bytes, lineEnd);
            }
            if (ended) {
                // The last line, without a line end.
                if (begin < end && !(*each)(bytes.substr(begin))) return !(stopped = true);
                return true;
            }
        }
    }

    const std::string& path_;
    BaseComparison& outcome_;
    int fd_ = -1;
    std::vector<char> buffer_;
};

// The old base's entries, in its order, found by their code. Each line's bytes (code, ';',
// label) sit end to end in one arena; a code on several lines is one chain of its lines.
class OldEntries {
public:
    // Adds an entry line; false when the entries would hold more than `mostHeld` bytes.
    bool Add(std::string_view line, std::size_t codeLength, std::size_t mostHeld) {
        if (arena_.size() + line.size() + (entries_.size() + 1) * sizeof(Entry) +
                slots_.size() * sizeof(std::uint32_t) >
            mostHeld)
            return false;
        if ((heads_ + 1) * 2 > slots_.size()) Grow();
        const auto index = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back({arena_.size(), static_cast<std::uint32_t>(codeLength),
                            static_cast<std::uint32_t>(line.size()), kNone, index, false});
        arena_.append(line);
        const std::string_view code = line.substr(0, codeLength);
        std::uint32_t& slot = Slot(code);
        if (slot == kNone) {
            slot = index;
            ++heads_;
        } else {
            Entry& head = entries_[slot];
            entries_[head.link].next = index;
            head.link = index;
        }
        return true;
    }

    // Readies the pairing: each code's first line is the first partner of that code.
    void StartPairing() {
        for (const std::uint32_t head : slots_)
            if (head != kNone) entries_[head].link = head;
    }

    // The old line paired with the next line of `code` in the new base, or kNone.
    std::uint32_t Pair(std::string_view code) {
        const std::uint32_t head = slots_.empty() ? kNone : Slot(code);
        if (head == kNone) return kNone;
        const std::uint32_t partner = entries_[head].link;
        if (partner == kNone) return kNone;
        entries_[partner].paired = true;
        entries_[head].link = entries_[partner].next;
        return partner;
    }

    std::size_t Count() const { return entries_.size(); }
    bool Paired(std::uint32_t index) const { return entries_[index].paired; }
    std::string_view Code(std::uint32_t index) const { return Line(index).substr(0, entries_[index].codeLength); }
    std::string_view Label(std::uint32_t index) const { return Line(index).substr(entries_[index].codeLength + 1); }

private:
    struct Entry {
        std::uint64_t offset;  // in the arena
        std::uint32_t codeLength;
        std::uint32_t lineLength;
        std::uint32_t next;  // the next line of the same code, or kNone
        // For a code's first line: its last line while the base is read, then its next partner.
        std::uint32_t link;
        bool paired;
    };

    std::string_view Line(std::uint32_t index) const {
        return std::string_view(arena_).substr(entries_[index].offset, entries_[index].lineLength);
    }

    // The slot that holds `code`'s first line, or the empty one where it goes (open addressing,
    // the table kept at most half full).
    std::uint32_t& Slot(std::string_view code) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = std::hash<std::string_view>{}(code)&mask;; at = (at + 1) & mask) {
            std::uint32_t& slot = slots_[at];
            if (slot == kNone || Code(slot) == code) return slot;
        }
    }

    void Grow() {
        std::vector<std::uint32_t> previous(std::max<std::size_t>(slots_.size() * 2, 1024), kNone);
        previous.swap(slots_);
        for (const std::uint32_t head : previous)
            if (head != kNone) Slot(Code(head)) = head;
    }

    std::string arena_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;
    std::size_t heads_ = 0;  // the distinct codes
};

}  // namespace

BaseComparison CompareBases(const std::string& oldPath, const std::string& newPath, BaseChangeConsumer* consumer,
                            std::size_t mostHeld) {
    BaseComparison outcome;
    BaseFile oldFile(oldPath, outcome);
    BaseFile newFile(newPath, outcome);
    if (!oldFile.Open() || !newFile.Open()) return outcome;

    OldEntries old;
    bool stopped = false;
    const bool oldRead = oldFile.ForEachLine(
        mostHeld,
        [&](std::string_view line) {
            const std::size_t semicolon = line.find(';');
            if (semicolon == std::string_view::npos) {
                ++outcome.oldOtherLines;
                return true;
            }
            if (old.Add(line, semicolon, mostHeld)) return true;
            oldFile.Fail(0, "la base est trop grande pour être comparée : ses codes et ses libellés dépassent " +
                                Amount(mostHeld));
            return false;
        },
        stopped);
    if (!oldRead) return outcome;  // a base too large stops its reading with the reason told
    // The new base is read through once first, so that a file it is not tells before any change.
    if (!newFile.CheckContent(mostHeld)) return outcome;

    old.StartPairing();
    BaseChangeCounts& counts = outcome.counts;
    const bool newRead = newFile.ForEachLine(
        mostHeld,
        [&](std::string_view line) {
            const std::size_t semicolon = line.find(';');
            if (semicolon == std::string_view::npos) {
                ++outcome.newOtherLines;
                return true;
            }
            const std::string_view code = line.substr(0, semicolon);
            const std::string_view label = line.substr(semicolon + 1);
            const std::uint32_t partner = old.Pair(code);
            if (partner == kNone) {
                ++counts.added;
                return consumer == nullptr || consumer->Added(code, label);
            }
            const std::string_view oldLabel = old.Label(partner);
            if (oldLabel == label) return true;
            ++counts.relabelled;
            return consumer == nullptr || consumer->Relabelled(code, oldLabel, label);
        },
        outcome.stopped);
    if (!newRead) return outcome;

    for (std::uint32_t index = 0; index < old.Count(); ++index) {
        if (old.Paired(index)) continue;
        ++counts.removed;
        if (consumer != nullptr && !consumer->Removed(old.Code(index), old.Label(index))) {
            outcome.stopped = true;
            break;
        }
    }
    return outcome;
}

}  // namespace talvane
