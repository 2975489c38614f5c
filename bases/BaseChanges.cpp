#include "BaseChanges.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "FileIo.h"
#include "LineRules.h"
#include "MappedFile.h"

namespace talvane {

namespace {

// A block read at a time; a longer line makes it grow, up to the limit held.
constexpr std::size_t kBlockSize = std::size_t{256} << 10;
// The old base's pages read are given back to the system each time this many bytes have been
// read (of the old base while its entries are found, of the new one while it is paired): the
// process holds the pages it is reading, not the whole base.
constexpr std::size_t kReleaseStep = std::size_t{8} << 20;
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Lines are looked up in the table in groups: the slots of a group are asked of memory together
// before the first is read, rather than each missing the caches in turn.
constexpr std::size_t kLineGroup = 16;

std::string Amount(std::size_t bytes) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " Mio" : std::to_string(bytes) + " octets";
}

std::string TooLarge(std::size_t mostHeld) {
    return "la base est trop grande pour être comparée : ses codes et ses libellés dépassent " + Amount(mostHeld);
}

std::string LineTooLong(std::size_t mostHeld) {
    return "une ligne dépasse " + Amount(mostHeld) + ", plus qu'une comparaison n'en lit";
}

constexpr const char* kBinary = "il contient des octets nuls : ce n'est pas une base de codes, mais un fichier binaire";

// A code's hash: eight bytes at a time, each round mixed as splitmix64 finalises.
std::uint64_t CodeHash(std::string_view code) {
    const auto mix = [](std::uint64_t x) {
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9U;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBU;
        return x ^ (x >> 31);
    };
    std::uint64_t hash = 0x9E3779B97F4A7C15U ^ code.size();
    std::size_t i = 0;
    for (; i + 8 <= code.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, code.data() + i, sizeof word);
        hash = mix(hash ^ word);
    }
    std::uint64_t word = 0;
    std::memcpy(&word, code.data() + i, code.size() - i);
    return mix(hash ^ word);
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
        size_ = static_cast<std::uint64_t>(info.st_size);
        return true;
    }

    // Hands the lines of the content (without their line ends) to `each`, from the file's start,
    // in groups of up to kLineGroup lines whose views stay valid during the call, holding no more
    // than a block or the longest line. False when the reading failed (the reason told) or `each`
    // stopped it (`stopped` set).
    template <typename Each>
    bool ForEachLine(std::size_t mostHeld, const Each& each, bool& stopped) {
        return Read(mostHeld, &each, stopped);
    }
    // Reads the content through, without a line handed on: false when it cannot be read or is no
    // text.
    bool CheckContent(std::size_t mostHeld) {
        bool stopped = false;
        return Read<bool (*)(std::span<const std::string_view>)>(mostHeld, nullptr, stopped);
    }

    int Descriptor() const { return fd_; }
    std::uint64_t Size() const { return size_; }

    bool Fail(int error) { return Fail(error, FrenchReason(error)); }
    bool Fail(int error, std::string reason) {
        outcome_.failedFile = path_;
        outcome_.errorNumber = error;
        outcome_.reason = std::move(reason);
        return false;
    }

private:
    template <typename Each>
    bool Read(std::size_t mostHeld, const Each* each, bool& stopped) {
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
                if (buffer_.size() >= mostHeld) return Fail(0, LineTooLong(mostHeld));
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
            if (std::memchr(buffer_.data() + end, '\0', fresh) != nullptr) return Fail(0, kBinary);
            end += fresh;
            if (each == nullptr) {
                begin = end;
                if (ended) return true;
                continue;
            }
            const std::string_view bytes(buffer_.data(), end);
            std::size_t count = 0;
            for (;;) {
                const std::size_t lineEnd = lines::FindLineEnd(bytes, begin);
                // A CR last of the bytes read may have its LF in the next read.
                if (lineEnd == lines::npos || (lineEnd + 1 == end && !ended)) break;
                group_[count++] = bytes.substr(begin, lineEnd - begin);
                begin = lines::SkipLineEnd(bytes, lineEnd);
                if (count == kLineGroup && !(*each)(std::span(group_.data(), count))) return !(stopped = true);
                if (count == kLineGroup) count = 0;
            }
            // The last line, without a line end.
            if (ended && begin < end) group_[count++] = bytes.substr(begin);
            if (count > 0 && !(*each)(std::span(group_.data(), count))) return !(stopped = true);
            if (ended) return true;
        }
    }

    const std::string& path_;
    BaseComparison& outcome_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::vector<char> buffer_;
    std::array<std::string_view, kLineGroup> group_;
};

// The old base's content: the file mapped, or read into memory where it cannot be mapped, up to
// its end of content.
class OldContent {
public:
    // False, the reason told to `file`, when it cannot be read or holds a NUL byte.
    bool Load(BaseFile& file, std::size_t mostHeld) {
        const std::uint64_t size = file.Size();
        if (size > 0 && size <= std::numeric_limits<std::size_t>::max() &&
            mapped_.Map(file.Descriptor(), static_cast<std::size_t>(size))) {
            bytes_ = mapped_.Bytes();
        } else if (size > 0 && !ReadWhole(file, mostHeld)) {
            return false;
        }
        // Through the content a step at a time, its pages given back after each.
        std::size_t end = bytes_.size();
        for (std::size_t at = 0; at < end; at += kReleaseStep) {
            const std::string_view step = bytes_.substr(at, kReleaseStep);
            std::size_t stop = lines::npos;
            lineEnds_ += lines::CountLineEndsUpToEndOfContent(step, stop);
            if (stop != lines::npos) end = at + stop;
            if (std::memchr(step.data(), '\0', std::min(step.size(), end - at)) != nullptr)
                return file.Fail(0, kBinary);
            Release();
        }
        bytes_ = bytes_.substr(0, end);
        return true;
    }

    // The line ends of the content.
    std::size_t LineEnds() const { return lineEnds_; }

    std::string_view Bytes() const { return bytes_; }
    // The file lost bytes while mapped: its content shown since is not the file's.
    bool Shrunk() const { return mapped_.Shrunk(); }
    // Gives back the pages read so far; they are read again from the system's cache when needed.
    void Release() const { mapped_.Release(0, bytes_.size()); }

private:
    // The whole file into memory, as large as the comparison may hold.
    bool ReadWhole(BaseFile& file, std::size_t mostHeld) {
        if (::lseek(file.Descriptor(), 0, SEEK_SET) != 0) return file.Fail(errno);
        for (;;) {
            if (copy_.size() >= mostHeld) return file.Fail(0, TooLarge(mostHeld));
            const std::size_t had = copy_.size();
            copy_.resize(std::min(std::max<std::size_t>(had * 2, kBlockSize), mostHeld));
            const ssize_t got = ReadSome(file.Descriptor(), copy_.data() + had, copy_.size() - had);
            if (got < 0) return file.Fail(errno);
            copy_.resize(had + static_cast<std::size_t>(got));
            if (got == 0) break;
        }
        bytes_ = copy_;
        return true;
    }

    MappedFile mapped_;
    std::string copy_;
    std::string_view bytes_;
    std::size_t lineEnds_ = 0;
};

// The old base's entries, in its order, found by their code: each entry is its line's offset in
// the content, the table holds (a part of the code's hash, an entry). The lines of one code are
// chained in the base's order.
class OldEntries {
public:
    explicit OldEntries(std::string_view content) : content_(content) {}

    // Readies room for the entries of a base of `lines` lines when that fits in `mostHeld`, so
    // that nothing grows while they are added.
    void Reserve(std::size_t lines, std::size_t mostHeld) {
        if (lines > (mostHeld / 4) / kBytesPerEntry) return;
        offsets_.reserve(lines);
        next_.reserve(lines);
        std::size_t slots = kFewestSlots;
        while (slots < 2 * lines) slots *= 2;
        if (slots * sizeof(Slot) <= mostHeld / 2 && slots > slots_.Size()) Rehash(slots);
    }

    // Adds the entry line at `offset`, its code `code`; false when the entries would hold more
    // than `mostHeld` bytes: their lines, the offsets and chains, and the table.
    bool Add(std::size_t offset, std::string_view code, std::uint64_t hash, std::size_t lineSize,
             std::size_t mostHeld) {
        if (lineBytes_ + lineSize + (offsets_.size() + 1) * kBytesPerEntry + slots_.Size() * sizeof(Slot) > mostHeld)
            return false;
        lineBytes_ += lineSize;
        if ((heads_ + 1) * 2 > slots_.Size()) Rehash(std::max(slots_.Size() * 2, kFewestSlots));
        const auto index = static_cast<std::uint32_t>(offsets_.size());
        offsets_.push_back(offset);
        Slot& slot = Find(code, hash);
        if (slot.entry == kNone) {
            // A code's chain is a ring while the base is read: its slot holds its last line, and
            // that line's next is its first.
            slot = {Tag(hash), index};
            next_.push_back(index);
            ++heads_;
        } else {
            next_.push_back(next_[slot.entry]);
            next_[slot.entry] = index;
            slot.entry = index;
        }
        return true;
    }

    // Readies the pairing: each code's slot holds its first line, the next partner of that code
    // (none is left when that line is paired); the rings are opened.
    void StartPairing() {
        for (Slot& slot : slots_.All()) {
            if (slot.entry == kNone) continue;
            const std::uint32_t last = slot.entry;
            slot.entry = next_[last];
            next_[last] = kNone;
        }
        paired_.assign(offsets_.size(), false);
    }

    // Asks memory for the slot where a code of this hash is looked for first.
    void Prefetch(std::uint64_t hash) {
        if (!slots_.Empty()) __builtin_prefetch(&slots_[hash & (slots_.Size() - 1)]);
    }

    // The old line paired with the next line of `code` (of that hash) in the new base, or kNone.
    std::uint32_t Pair(std::string_view code, std::uint64_t hash) {
        if (slots_.Empty()) return kNone;
        Slot& slot = Find(code, hash);
        if (slot.entry == kNone || paired_[slot.entry]) return kNone;
        // The slot keeps the code's last line once each is paired: its code is still compared.
        const std::uint32_t partner = slot.entry;
        paired_[partner] = true;
        if (next_[partner] != kNone) slot.entry = next_[partner];
        return partner;
    }

    // Whether the label of old line `index` is `label`, byte for byte.
    bool SameLabel(std::uint32_t index, std::string_view code, std::string_view label) const {
        const std::size_t start = offsets_[index] + code.size() + 1;
        const std::size_t end = start + label.size();
        return end <= content_.size() && std::memcmp(content_.data() + start, label.data(), label.size()) == 0 &&
               (end == content_.size() || content_[end] == '\r');
    }

    std::size_t Count() const { return offsets_.size(); }
    std::size_t Offset(std::uint32_t index) const { return offsets_[index]; }
    bool Paired(std::uint32_t index) const { return paired_[index]; }
    std::string_view Code(std::uint32_t index) const {
        const std::string_view rest = content_.substr(offsets_[index]);
        return rest.substr(0, rest.find(';'));
    }
    std::string_view Label(std::uint32_t index) const {
        const std::size_t start = offsets_[index] + Code(index).size() + 1;
        const std::size_t end = lines::FindLineEnd(content_, start);
        return content_.substr(start, end == lines::npos ? lines::npos : end - start);
    }

private:
    struct Slot {
        std::uint32_t tag = 0;        // the hash's high half
        std::uint32_t entry = kNone;  // kNone: an empty slot
    };
    static constexpr std::size_t kFewestSlots = 1024;
    static constexpr std::size_t kBytesPerEntry = sizeof(std::uint64_t) + sizeof(std::uint32_t);

    // The table, on huge pages where the system gives them: a large one is looked up at random,
    // and on small pages nearly every look-up would miss the address cache too.
    class SlotTable {
    public:
        SlotTable() = default;
        explicit SlotTable(std::size_t size) : size_(size) {
            const std::size_t bytes = size * sizeof(Slot);
            if (bytes >= kHugePage) {
                void* room = std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) / kHugePage * kHugePage);
                if (room != nullptr) ::madvise(room, bytes, MADV_HUGEPAGE);
                slots_.reset(static_cast<Slot*>(room));
            } else {
                slots_.reset(static_cast<Slot*>(std::malloc(bytes)));
            }
            if (!slots_) throw std::bad_alloc();
            std::uninitialized_fill_n(slots_.get(), size, Slot{});
        }
        void Swap(SlotTable& other) noexcept {
            std::swap(slots_, other.slots_);
            std::swap(size_, other.size_);
        }
        std::size_t Size() const { return size_; }
        bool Empty() const { return size_ == 0; }
        Slot& operator[](std::size_t at) { return slots_[at]; }
        std::span<Slot> All() { return {slots_.get(), size_}; }

    private:
        static constexpr std::size_t kHugePage = std::size_t{2} << 20;
        struct Free {
            void operator()(Slot* slots) const { std::free(slots); }
        };
        std::unique_ptr<Slot[], Free> slots_;
        std::size_t size_ = 0;
    };

    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    // The slot of `code`, or the empty one where it goes (open addressing, the table kept at most
    // half full). A slot holds one of the code's lines, whose line starts with the code and ';'.
    Slot& Find(std::string_view code, std::uint64_t hash) {
        const std::size_t mask = slots_.Size() - 1;
        const std::uint32_t tag = Tag(hash);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.entry == kNone) return slot;
            if (slot.tag == tag && HoldsCode(slot.entry, code)) return slot;
        }
    }

    bool HoldsCode(std::uint32_t index, std::string_view code) const {
        const std::size_t start = offsets_[index];
        return start + code.size() < content_.size() && content_[start + code.size()] == ';' &&
               std::memcmp(content_.data() + start, code.data(), code.size()) == 0;
    }

    void Rehash(std::size_t size) {
        SlotTable previous(size);
        previous.Swap(slots_);
        const std::size_t mask = slots_.Size() - 1;
        for (const Slot& slot : previous.All()) {
            if (slot.entry == kNone) continue;
            // The hash again, from the code of the slot's line; the slot it goes to is the first
            // empty one, the codes being distinct.
            const std::uint64_t hash = CodeHash(Code(slot.entry));
            std::size_t at = hash & mask;
            while (slots_[at].entry != kNone) at = (at + 1) & mask;
            slots_[at] = slot;
        }
    }

    std::string_view content_;
    std::vector<std::uint64_t> offsets_;
    std::vector<std::uint32_t> next_;  // the next line of the same code, or kNone
    std::vector<bool> paired_;
    SlotTable slots_;
    std::size_t heads_ = 0;      // the distinct codes
    std::size_t lineBytes_ = 0;  // of the entries' lines
};

// Finds the old base's entries, line by line as the comparison reads a base: a line is refused
// as too long where reading it in blocks would have held more than `mostHeld` bytes for it (the
// line, its CR and the byte after it, or the last line and its line end short of the limit).
bool FindOldEntries(const OldContent& old, BaseFile& file, std::size_t mostHeld, OldEntries& entries,
                    std::int64_t& otherLines) {
    const std::string_view content = old.Bytes();
    entries.Reserve(old.LineEnds() + 1, mostHeld);
    struct Found {
        std::size_t start = 0;
        std::string_view code;
        std::uint64_t hash = 0;
        std::size_t lineSize = 0;
    };
    std::array<Found, kLineGroup> group;
    std::size_t count = 0;
    const auto addGroup = [&] {
        for (std::size_t k = 0; k < count; ++k) {
            const Found& f = group[k];
            if (!entries.Add(f.start, f.code, f.hash, f.lineSize, mostHeld)) return file.Fail(0, TooLarge(mostHeld));
        }
        count = 0;
        return true;
    };
    std::size_t released = 0;
    for (std::size_t start = 0; start < content.size();) {
        const std::size_t lineEnd = lines::FindLineEnd(content, start);
        const std::size_t end = lineEnd == lines::npos ? content.size() : lineEnd;
        const std::size_t next = lineEnd == lines::npos ? content.size() : lines::SkipLineEnd(content, lineEnd);
        const std::string_view line = content.substr(start, end - start);
        const void* semicolon = std::memchr(line.data(), ';', line.size());
        if (semicolon == nullptr) {
            const bool last = next == content.size();
            const std::size_t held = last ? next - start : end - start + 2;
            // The entries before it first: one of them may be refused before this line is read.
            if (last ? held >= mostHeld : held > mostHeld) return addGroup() && file.Fail(0, LineTooLong(mostHeld));
            ++otherLines;
        } else {
            const std::string_view code =
                line.substr(0, static_cast<std::size_t>(static_cast<const char*>(semicolon) - line.data()));
            group[count] = {start, code, CodeHash(code), line.size()};
            entries.Prefetch(group[count].hash);
            if (++count == kLineGroup && !addGroup()) return false;
        }
        start = next;
        if (start - released >= kReleaseStep) {
            old.Release();
            released = start;
        }
    }
    return addGroup();
}

}  // namespace

BaseComparison CompareBases(const std::string& oldPath, const std::string& newPath, BaseChangeConsumer* consumer,
                            std::size_t mostHeld) {
    BaseComparison outcome;
    BaseFile oldFile(oldPath, outcome);
    BaseFile newFile(newPath, outcome);
    if (!oldFile.Open() || !newFile.Open()) return outcome;

    OldContent oldContent;
    if (!oldContent.Load(oldFile, mostHeld)) return outcome;
    OldEntries old(oldContent.Bytes());
    if (!FindOldEntries(oldContent, oldFile, mostHeld, old, outcome.oldOtherLines)) return outcome;
    // The new base is read through once first, so that a file it is not tells before any change.
    if (!newFile.CheckContent(mostHeld)) return outcome;
    if (oldContent.Shrunk()) {
        oldFile.Fail(0, "la base a été raccourcie pendant sa lecture");
        return outcome;
    }

    old.StartPairing();
    BaseChangeCounts& counts = outcome.counts;
    std::size_t read = 0;
    std::size_t released = 0;
    const auto pair = [&](std::string_view line, std::size_t semicolon, std::uint64_t hash) {
        const std::string_view code = line.substr(0, semicolon);
        const std::string_view label = line.substr(semicolon + 1);
        const std::uint32_t partner = old.Pair(code, hash);
        if (partner == kNone) {
            ++counts.added;
            return consumer == nullptr || consumer->Added(code, label);
        }
        if (old.SameLabel(partner, code, label)) return true;
        ++counts.relabelled;
        return consumer == nullptr || consumer->Relabelled(code, old.Label(partner), label);
    };
    std::array<std::size_t, kLineGroup> semicolons{};
    std::array<std::uint64_t, kLineGroup> hashes{};
    const auto pairGroup = [&](std::span<const std::string_view> lines) {
        for (std::size_t k = 0; k < lines.size(); ++k) {
            semicolons[k] = lines[k].find(';');
            if (semicolons[k] == std::string_view::npos) continue;
            hashes[k] = CodeHash(lines[k].substr(0, semicolons[k]));
            old.Prefetch(hashes[k]);
        }
        for (std::size_t k = 0; k < lines.size(); ++k) {
            read += lines[k].size() + 2;
            if (read - released >= kReleaseStep) {
                oldContent.Release();
                released = read;
            }
            if (semicolons[k] == std::string_view::npos) {
                ++outcome.newOtherLines;
            } else if (!pair(lines[k], semicolons[k], hashes[k])) {
                return false;
            }
        }
        return true;
    };
    if (!newFile.ForEachLine(mostHeld, pairGroup, outcome.stopped)) return outcome;

    released = 0;
    for (std::uint32_t index = 0; index < old.Count(); ++index) {
        if (old.Offset(index) - released >= kReleaseStep) {
            oldContent.Release();
            released = old.Offset(index);
        }
        if (old.Paired(index)) continue;
        ++counts.removed;
        if (consumer != nullptr && !consumer->Removed(old.Code(index), old.Label(index))) {
            outcome.stopped = true;
            break;
        }
    }
    if (oldContent.Shrunk()) oldFile.Fail(0, "la base a été raccourcie pendant sa lecture");
    return outcome;
}

}  // namespace talvane
