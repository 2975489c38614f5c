#include "LineRuns.h"

#include <unistd.h>
#include <climits>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "LineRules.h"

namespace talvane {

namespace {

constexpr std::string_view kLineEnd = lines::kWrittenLineEnd;
constexpr std::size_t kMostPieces = IOV_MAX;
// A piece costs the kernel about as much as copying two or three kilobytes into the buffer: the
// lines of a shorter run are copied.
constexpr std::size_t kShortestRun = std::size_t{2} << 10;
// Passing bytes shorter than this are copied: a write of its own for each would cost more.
constexpr std::size_t kShortestPassing = std::size_t{64} << 10;

}  // namespace

LineRuns::LineRuns(std::size_t bufferSize) : bufferSize_(std::max<std::size_t>(bufferSize, 16)) {}

void LineRuns::Start(int fd) {
    Drop();
    fd_ = fd;
    errorNumber_ = 0;
    written_ = 0;
}

void LineRuns::Keep(const KeptContent& content) { kept_ = content; }

void LineRuns::Drop() {
    pieces_.clear();
    copied_ = {};
    gathered_ = 0;
    bufferUsed_ = 0;
    kept_ = {};
}

bool LineRuns::MakeRoomForPieces(std::size_t pieces) { return pieces_.size() + pieces <= kMostPieces || Flush(); }

void LineRuns::AddPiece(const char* data, std::size_t size) {
    if (size == 0) return;
    if (!pieces_.empty()) {
        iovec& last = pieces_.back();
        if (static_cast<const char*>(last.iov_base) + last.iov_len == data) {
            last.iov_len += size;
            gathered_ += size;
            return;
        }
    }
    pieces_.push_back({const_cast<char*>(data), size});
    gathered_ += size;
}

bool LineRuns::FlushIfFull() { return gathered_ < bufferSize_ || Flush(); }

bool LineRuns::AddLine(std::string_view line) {
    if (Failed()) return false;
    const std::string_view content = kept_.bytes;
    const char* const end = line.data() + line.size();
    const bool kept = kept_ && line.data() >= content.data() && end <= content.data() + content.size();
    const bool endKept = kept && static_cast<std::size_t>(content.data() + content.size() - end) >= kLineEnd.size() &&
                         std::string_view(end, kLineEnd.size()) == kLineEnd;
    if (!endKept) {
        // Not from the content, or ended otherwise than by CR LF there (CR alone, no line end at
        // all, a Ctrl-Z): the line then a CR LF of our own.
        if (!kept || line.size() < kShortestRun) return AddCopy(line) && AddCopy(kLineEnd);
        copied_ = {};
        if (!MakeRoomForPieces(2)) return false;
        AddPiece(line.data(), line.size());
        AddPiece(kLineEnd.data(), kLineEnd.size());
        return FlushIfFull();
    }
    const std::size_t size = line.size() + kLineEnd.size();
    if (!pieces_.empty() && static_cast<const char*>(pieces_.back().iov_base) + pieces_.back().iov_len == line.data()) {
        copied_ = {};
        AddPiece(line.data(), size);  // the run grows
        return FlushIfFull();
    }
    // The lines of a run are copied until the run is long enough to be a piece of its own.
    const bool follows = !copied_.empty() && copied_.data() + copied_.size() == line.data();
    const std::size_t runSize = (follows ? copied_.size() : 0) + size;
    if (runSize < std::min(kShortestRun, bufferSize_)) {
        const std::string_view before = copied_;
        const std::span<char> room = Room(size);
        if (room.empty()) return false;
        const bool stillCopied = follows && gathered_ > 0;  // not written by Room meanwhile
        std::memcpy(room.data(), line.data(), size);
        Used(size);
        copied_ = stillCopied ? std::string_view(before.data(), runSize) : std::string_view(line.data(), size);
        return FlushIfFull();
    }
    const char* start = line.data();
    if (follows) {
        // Taken back from the buffer: those bytes go as the start of the run.
        start = copied_.data();
        bufferUsed_ -= copied_.size();
        gathered_ -= copied_.size();
        pieces_.back().iov_len -= copied_.size();
        if (pieces_.back().iov_len == 0) pieces_.pop_back();
    }
    copied_ = {};
    if (!MakeRoomForPieces(1)) return false;
    AddPiece(start, runSize);
    return FlushIfFull();
}

bool LineRuns::AddCopy(std::string_view bytes) {
    if (Failed()) return false;
    if (bytes.size() > bufferSize_) {
        // Too long for the buffer: written from where it is, while the caller's view holds.
        copied_ = {};
        if (!MakeRoomForPieces(1)) return false;
        AddPiece(bytes.data(), bytes.size());
        return Flush();
    }
    const std::span<char> room = Room(bytes.size());
    if (room.empty()) return bytes.empty() && !Failed();
    std::memcpy(room.data(), bytes.data(), bytes.size());
    Used(bytes.size());
    return true;
}

bool LineRuns::AddPassing(std::string_view bytes) {
    if (bytes.size() < kShortestPassing) return AddCopy(bytes);
    if (Failed()) return false;
    copied_ = {};
    if (!MakeRoomForPieces(1)) return false;
    AddPiece(bytes.data(), bytes.size());
    return Flush();
}

std::span<char> LineRuns::Room(std::size_t least) {
    least = std::min(least, bufferSize_);
    copied_ = {};
    if (Failed()) return {};
    if (bufferSize_ - bufferUsed_ < least || pieces_.size() >= kMostPieces) {
        if (!Flush()) return {};
    }
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize_);
    return {buffer_.get() + bufferUsed_, bufferSize_ - bufferUsed_};
}

void LineRuns::Used(std::size_t size) {
    AddPiece(buffer_.get() + bufferUsed_, size);
    bufferUsed_ += size;
}

bool LineRuns::Flush() {
    std::size_t next = 0;
    while (!Failed() && next < pieces_.size()) {
        const auto count = static_cast<int>(std::min(pieces_.size() - next, kMostPieces));
        const ssize_t written = ::writev(fd_, &pieces_[next], count);
        if (written < 0) {
            if (errno != EINTR) errorNumber_ = errno;
            continue;
        }
        if (written == 0) {
            errorNumber_ = EIO;
            break;
        }
        written_ += static_cast<std::size_t>(written);
        auto left = static_cast<std::size_t>(written);
        while (left > 0 && left >= pieces_[next].iov_len) left -= pieces_[next++].iov_len;
        if (left > 0) {
            pieces_[next].iov_base = static_cast<char*>(pieces_[next].iov_base) + left;
            pieces_[next].iov_len -= left;
        }
    }
    pieces_.clear();
    copied_ = {};
    gathered_ = 0;
    bufferUsed_ = 0;
    return !Failed();
}

}  // namespace talvane
