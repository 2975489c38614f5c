#include "CodingBaseReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "LineRules.h"

namespace talvane {

namespace {

// A file shrunk under its mapping makes the lost pages raise SIGBUS when read. The guard puts
// zero pages in their place, so that the read goes on, and marks the mapping: its reader then
// fails with a reason. Readers are used on one thread; a few may be open at once.
constexpr int kMappingSlots = 8;
struct MappingSlot {
    char* volatile start = nullptr;
    volatile std::size_t size = 0;
    volatile sig_atomic_t shrunk = 0;
};
MappingSlot gMappings[kMappingSlots];
struct sigaction gPreviousBusHandler {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    auto* address = static_cast<char*>(info->si_addr);
    for (MappingSlot& slot : gMappings) {
        char* start = slot.start;
        if (start == nullptr || address < start || address >= start + slot.size) continue;
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        char* from = start + (static_cast<std::size_t>(address - start) / page) * page;
        ::mmap(from, static_cast<std::size_t>(start + slot.size - from), PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        slot.shrunk = 1;
        return;
    }
    // Not a mapping of ours: what would have happened without the guard.
    if (gPreviousBusHandler.sa_flags & SA_SIGINFO) {
        gPreviousBusHandler.sa_sigaction(signal, info, context);
    } else if (gPreviousBusHandler.sa_handler != SIG_DFL && gPreviousBusHandler.sa_handler != SIG_IGN) {
        gPreviousBusHandler.sa_handler(signal);
    } else {
        ::signal(SIGBUS, SIG_DFL);  // the fault comes again on return, and ends the process
    }
}

int GuardMapping(char* start, std::size_t size) {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &gPreviousBusHandler) == 0;
    }();
    if (!installed) return -1;
    for (int i = 0; i < kMappingSlots; ++i) {
        if (gMappings[i].start != nullptr) continue;
        gMappings[i].shrunk = 0;
        gMappings[i].size = size;
        gMappings[i].start = start;
        return i;
    }
    return -1;
}

constexpr const char* kShrunkReason = "le fichier a raccourci pendant la lecture";

}  // namespace

CodingBaseReader::CodingBaseReader(std::size_t bufferSize, Access access)
    : readSize_(std::max<std::size_t>(bufferSize, 1)), access_(access) {}

CodingBaseReader::~CodingBaseReader() { Close(); }

void CodingBaseReader::SetError(int error) {
    errorNumber_ = error;
    error_ = FrenchReason(error);
}

bool CodingBaseReader::Open(const std::string& fileName) {
    Close();
    error_.clear();
    errorNumber_ = 0;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below anyway.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        SetError(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        SetError(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        SetError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    begin_ = end_ = 0;
    if (access_ == Access::MapWhenPossible && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapping != MAP_FAILED) {
            data_ = static_cast<char*>(mapping);
            mappedSize_ = size;
            mappingSlot_ = GuardMapping(data_, size);
            if (mappingSlot_ < 0) Unmap();  // unguarded, a shrinking file would end the program
        }
    }
    if (data_ == nullptr) {
        if (capacity_ < readSize_) {
            buffer_.reset(new char[readSize_]);
            capacity_ = readSize_;
        }
        data_ = buffer_.get();
    }
    endOfContent_ = false;
    skipLeadingLf_ = false;
    return true;
}

void CodingBaseReader::Unmap() {
    if (mappedSize_ > 0) {
        if (mappingSlot_ >= 0) gMappings[mappingSlot_].start = nullptr;
        ::munmap(data_, mappedSize_);
    }
    mappingSlot_ = -1;
    mappedSize_ = 0;
    data_ = nullptr;
}

void CodingBaseReader::Close() {
    Unmap();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    begin_ = end_ = 0;
    endOfContent_ = true;
    skipLeadingLf_ = false;
}

bool CodingBaseReader::Fill() {
    if (endOfContent_ || fd_ < 0) return false;
    const std::size_t unconsumed = end_ - begin_;  // the buffer may move them to its front
    if (!(mappedSize_ > 0 ? FillFromMapping() : FillFromFile())) {
        endOfContent_ = true;
        return false;
    }
    const std::size_t fresh = begin_ + unconsumed;
    const std::size_t stop = lines::FindEndOfContent(std::string_view(data_ + fresh, end_ - fresh));
    if (Failed()) {
        endOfContent_ = true;
        return false;
    }
    if (stop != lines::npos) {
        end_ = fresh + stop;
        endOfContent_ = true;
    }
    if (skipLeadingLf_ && end_ > begin_) {
        begin_ += lines::SkipContinuedLineEnd(std::string_view(data_ + begin_, end_ - begin_));
        skipLeadingLf_ = false;
    }
    return true;
}

bool CodingBaseReader::FillFromMapping() {
    if (end_ >= mappedSize_) return false;
    end_ += std::min(readSize_, mappedSize_ - end_);
    return true;
}

bool CodingBaseReader::FillFromFile() {
    // Keep the unconsumed part (a line not yet complete) at the front, and make room for it
    // to grow: a line longer than the buffer doubles the buffer, so long lines cost few reads.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), data_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {
        std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
        data_ = buffer_.get();
    }
    const ssize_t got = ReadSome(fd_, buffer_.get() + end_, capacity_ - end_);
    if (got < 0) {
        SetError(errno);
        return false;
    }
    if (got == 0) return false;
    end_ += static_cast<std::size_t>(got);
    return true;
}

bool CodingBaseReader::AtEnd() {
    while (begin_ >= end_) {
        if (!Fill()) return begin_ >= end_;
    }
    return false;
}

std::string CodingBaseReader::ReadLine() {
    std::size_t scanned = 0;  // bytes after begin_ already known to hold no line end
    for (;;) {
        const std::string_view unread(data_ + begin_, end_ - begin_);
        const std::size_t end = lines::FindLineEnd(unread, scanned);
        if (end != lines::npos) {
            std::string line(unread.substr(0, end));
            begin_ += lines::SkipLineEnd(unread, end, &skipLeadingLf_);
            return line;
        }
        scanned = unread.size();
        if (!Fill()) {  // Fill may have moved the buffer: the view is read again
            std::string line(data_ + begin_, end_ - begin_);
            begin_ = end_;
            return line;
        }
    }
}

bool CodingBaseReader::NextBlock(std::string_view& block) {
    std::size_t scanned = 0;  // bytes after begin_ already known to hold no line end
    for (;;) {
        const std::string_view unread(data_ + begin_, end_ - begin_);
        if (!unread.empty()) {
            if (endOfContent_) {
                block = unread;
                begin_ = end_;
                return true;
            }
            const std::size_t last = lines::FindLastLineEnd(unread.substr(scanned));
            if (last != lines::npos) {
                const std::size_t stop = lines::SkipLineEnd(unread, scanned + last, &skipLeadingLf_);
                block = unread.substr(0, stop);
                begin_ += stop;
                return true;
            }
            scanned = unread.size();
        } else if (endOfContent_) {
            return false;
        }
        // Fill moves the unconsumed bytes to the front, so the scanned prefix stays scanned.
        // At the end of content the loop hands out what is left: the last line.
        if (!Fill() && Failed()) return false;
    }
}

bool CodingBaseReader::NextRawPiece(std::string_view& piece) {
    if (fd_ < 0 || endOfContent_ || Failed()) return false;
    if (mappedSize_ > 0) {
        begin_ = end_;
        if (!FillFromMapping()) endOfContent_ = true;
    } else {
        begin_ = end_ = 0;  // nothing kept: each read fills the buffer from its front
        if (!FillFromFile()) endOfContent_ = true;
    }
    piece = std::string_view(data_ + begin_, end_ - begin_);
    return !endOfContent_;
}

void CodingBaseReader::NoteShrinking() const {
    if (mappingSlot_ >= 0 && gMappings[mappingSlot_].shrunk && error_.empty()) {
        errorNumber_ = EIO;
        error_ = kShrunkReason;
    }
}

bool CodingBaseReader::Failed() const {
    NoteShrinking();
    return !error_.empty();
}

}  // namespace talvane
