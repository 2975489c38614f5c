#include "CodingBaseReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "LineRules.h"

namespace talvane {

CodingBaseReader::CodingBaseReader(std::size_t bufferSize) : readSize_(std::max<std::size_t>(bufferSize, 1)) {}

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
    if (capacity_ < readSize_) {
        buffer_.reset(new char[readSize_]);
        capacity_ = readSize_;
    }
    begin_ = end_ = 0;
    endOfContent_ = false;
    skipLeadingLf_ = false;
    return true;
}

void CodingBaseReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    begin_ = end_ = 0;
    endOfContent_ = true;
    skipLeadingLf_ = false;
}

bool CodingBaseReader::Fill() {
    if (endOfContent_ || fd_ < 0) return false;
    // Keep the unconsumed part (a line not yet complete) at the front, and make room for it
    // to grow: a line longer than the buffer doubles the buffer, so long lines cost few reads.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {
        std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }

    const ssize_t got = ReadSome(fd_, buffer_.get() + end_, capacity_ - end_);
    if (got < 0) {
        SetError(errno);
        endOfContent_ = true;
        return false;
    }
    if (got == 0) {
        endOfContent_ = true;
        return false;
    }
    const std::size_t fresh = end_;
    end_ += static_cast<std::size_t>(got);
    const std::size_t stop = lines::FindEndOfContent(std::string_view(buffer_.get() + fresh, end_ - fresh));
    if (stop != lines::npos) {
        end_ = fresh + stop;
        endOfContent_ = true;
    }
    if (skipLeadingLf_ && end_ > begin_) {
        begin_ += lines::SkipContinuedLineEnd(std::string_view(buffer_.get() + begin_, end_ - begin_));
        skipLeadingLf_ = false;
    }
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
        const std::string_view unread(buffer_.get() + begin_, end_ - begin_);
        const std::size_t end = lines::FindLineEnd(unread, scanned);
        if (end != lines::npos) {
            std::string line(unread.substr(0, end));
            begin_ += lines::SkipLineEnd(unread, end, &skipLeadingLf_);
            return line;
        }
        scanned = unread.size();
        if (!Fill()) {  // Fill may have moved the buffer: the view is read again
            std::string line(buffer_.get() + begin_, end_ - begin_);
            begin_ = end_;
            return line;
        }
    }
}

bool CodingBaseReader::NextBlock(std::string_view& block) {
    std::size_t scanned = 0;  // bytes after begin_ already known to hold no line end
    for (;;) {
        const std::string_view unread(buffer_.get() + begin_, end_ - begin_);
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

bool CodingBaseReader::NextPiece(std::string_view& piece) {
    if (begin_ >= end_) {
        begin_ = end_ = 0;  // nothing kept: each read starts at the front of the buffer
        if (!Fill()) return false;
    }
    piece = std::string_view(buffer_.get() + begin_, end_ - begin_);
    begin_ = end_;
    return true;
}

}  // namespace talvane
