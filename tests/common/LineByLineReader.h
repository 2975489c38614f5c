#pragma once

// The tests' reference reader: a file read one line at a time through a buffer of a chosen size,
// with the line rules of LineRules.h. It shares no code with the cutting of blocks, so the lines
// it gives tell whether the blocks were cut right.

#include <algorithm>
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
        : fd_(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)), readSize_(std::max<std::size_t>(bufferSize, 1)) {}
    ~LineByLineReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    LineByLineReader(const LineByLineReader&) = delete;
    LineByLineReader& operator=(const LineByLineReader&) = delete;

    bool Opened() const { return fd_ >= 0; }
    bool Failed() const { return failed_; }

    // True when no character is left or the next one is Ctrl-Z. May read, consumes nothing.
    bool AtEnd() {
        while (begin_ >= unread_.size()) {
            if (!Fill()) return begin_ >= unread_.size();
        }
        return false;
    }

    // The text up to the next CR or Ctrl-Z, the line end consumed.
    std::string ReadLine() {
        std::size_t scanned = 0;  // bytes after begin_ already known to hold no line end
        for (;;) {
            const std::string_view unread = std::string_view(unread_).substr(begin_);
            const std::size_t end = lines::FindLineEnd(unread, scanned);
            if (end != lines::npos) {
                std::string line(unread.substr(0, end));
                begin_ += lines::SkipLineEnd(unread, end, &skipLeadingLf_);
                return line;
            }
            scanned = unread.size();
            if (!Fill()) {
                std::string line = unread_.substr(begin_);
                begin_ = unread_.size();
                return line;
            }
        }
    }

private:
    // Reads up to readSize_ more bytes after those not consumed yet; false at the end of content.
    bool Fill() {
        if (endOfContent_ || fd_ < 0) return false;
        unread_.erase(0, begin_);
        begin_ = 0;
        const std::size_t fresh = unread_.size();
        unread_.resize(fresh + readSize_);
        const ssize_t got = ReadSome(fd_, unread_.data() + fresh, readSize_);
        unread_.resize(fresh + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got <= 0) {
            failed_ = got < 0;
            endOfContent_ = true;
            return false;
        }
        const std::size_t stop = lines::FindEndOfContent(std::string_view(unread_).substr(fresh));
        if (stop != lines::npos) {
            unread_.resize(fresh + stop);
            endOfContent_ = true;
        }
        if (skipLeadingLf_ && !unread_.empty()) {
            begin_ += lines::SkipContinuedLineEnd(unread_);
            skipLeadingLf_ = false;
        }
        return true;
    }

    int fd_;
    std::size_t readSize_;
    std::string unread_;  // read, from begin_ on not consumed yet
    std::size_t begin_ = 0;
    bool endOfContent_ = false;   // physical end or Ctrl-Z reached
    bool skipLeadingLf_ = false;  // the last read ended with a CR: an LF first is its line end
    bool failed_ = false;
};

}  // namespace talvane::testing
