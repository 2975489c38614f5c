#include "BlockSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "FileIo.h"
#include "LineRules.h"

namespace talvane {

BlockSource::BlockSource(std::size_t blockSize) : blockSize_(std::max<std::size_t>(blockSize, 1)) {}

void BlockSource::SetReadError(int errorNumber) { readError_ = errorNumber != 0 ? errorNumber : EIO; }

void BlockSource::SetCopyError(int errorNumber) const {
    int none = 0;
    copyError_.compare_exchange_strong(none, errorNumber != 0 ? errorNumber : EIO);
}

bool BlockSource::CopyOut(std::size_t offset, std::size_t size, char* into) const {
    const std::optional<std::string_view> content = LastingContent();
    if (!content || offset > content->size() || size > content->size() - offset) {
        SetCopyError(kCopyCameShort);
        return false;
    }
    std::memcpy(into, content->data() + offset, size);
    return true;
}

int BlockSource::ErrorNumber() const {
    if (readError_ != 0) return readError_;
    const int copyError = copyError_.load();
    if (copyError != 0) return copyError == kCopyCameShort ? EIO : copyError;
    return ContentLost() ? EIO : 0;
}

std::string BlockSource::Error() const {
    if (readError_ != 0) return FrenchReason(readError_);
    const int copyError = copyError_.load();
    if (copyError != 0) return copyError == kCopyCameShort ? kShrunkWhileReadReason : FrenchReason(copyError);
    return ContentLost() ? kShrunkWhileReadReason : std::string();
}

bool BlockSource::Fill() {
    if (endOfContent_) return false;
    const std::size_t unconsumed = end_ - begin_;  // Extend may move them to the front
    if (!Extend()) {
        endOfContent_ = true;
        return false;
    }
    const std::size_t fresh = begin_ + unconsumed;
    const std::size_t stop = lines::FindEndOfContent(std::string_view(data_ + fresh, end_ - fresh));
    // Only now have the fresh bytes been looked at: a lost part of the file shows here.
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

bool BlockSource::NextBlock(std::string_view& block) {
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
        // Fill keeps the unconsumed bytes in order at the window's front, so the scanned prefix
        // stays scanned. At the end of content the loop hands out what is left: the last line.
        if (!Fill() && Failed()) return false;
    }
}

bool BlockSource::NextRawPiece(std::string_view& piece) {
    if (endOfContent_ || Failed()) return false;
    begin_ = end_;  // nothing kept: a buffer fills from its front
    if (!Extend()) {
        endOfContent_ = true;
        return false;
    }
    piece = std::string_view(data_ + begin_, end_ - begin_);
    return true;
}

MemoryBlockSource::MemoryBlockSource(std::string_view content, std::size_t blockSize)
    : BlockSource(blockSize), content_(content) {
    data_ = content_.data();
}

bool MemoryBlockSource::Extend() {
    if (end_ >= content_.size()) return false;
    end_ += std::min(blockSize_, content_.size() - end_);
    return true;
}

}  // namespace talvane
