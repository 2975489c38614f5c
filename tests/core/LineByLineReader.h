#pragma once

// The tests' reference reader: a file read one line at a time through a buffer of a chosen size,
// with the line rules of LineRules.h. It shares no code with the cutting of blocks, so the lines
// it gives tell whether the blocks were cut right.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "FileIo.h"
#include "LineRules.h"

namespace talvane::testing {

class LineByLineReader {
public:
    LineByLineReader(const std::string& fileName, std::size_t bufferSize)
        : fd_(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)),
          buffer_(new char[std::max<std::size_t>(bufferSize, 1)]),
          capacity_(std::max<std::size_t>(bufferSize, 1)) {}
    ~LineByLineReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    LineByLineReader(const LineByLineReader&) = delete;
    LineByLineReader& operator=(const LineByLineReader&) = delete;

    bool Opened() const { return fd_ >= 0; }
    bool Failed() const { return failed_; }

    // True when no character is left or the next one is Ctrl-Z. May read, consumes nothing.
    bool AtEnd() {
        while (begin_ >= end_) {
            if (!Fill()) return begin_ >= end_;
        }
        return false;
    }

    // The text up to the next CR or Ctrl-Z, the line end consumed.
    std::string ReadLine() {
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
            if (!Fill()) {
                std::string line(buffer_.get() + begin_, end_ - begin_);
                begin_ = end_;
                return line;
            }
        }
    }

private:
    // Reads more after the unconsumed bytes, moved to the front; false at the end of content.
    bool Fill() {
        if (endOfContent_ || fd_ < 0) return false;
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        if (end_ == capacity_) {
            std::unique_ptr<char[]> larger(new char[capacity_ * 2]);
            std::memcpy(larger.get(), buffer_.get(), end_);
            buffer_ = std::move(larger);
            capacity_ *= 2;
        }
        const ssize_t got = ReadSome(fd_, buffer_.get() + end_, capacity_ - end_);
        if (got <= 0) {
            failed_ = got < 0;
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

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t begin_ = 0;  // unconsumed content [begin_, end_)
    std::size_t end_ = 0;
    bool endOfContent_ = false;   // physical end or Ctrl-Z reached
    bool skipLeadingLf_ = false;  // the last read ended with a CR: an LF first is its line end
    bool failed_ = false;
};

}  // namespace talvane::testing
