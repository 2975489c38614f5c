/*
 * Gathers output as a list of pieces and writes them with writev, so that long stretches of the
 * kept content go out without a copy. Lines that follow each other there grow one open run; short
 * runs and foreign bytes go through the buffer. Pieces only point at their bytes, so the kept
 * content must stay in place until Flush or Drop. An error number stays set until the next Start.
 */
#include "LineRuns.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "LineRules.h"

namespace talvane {

namespace {

constexpr std::string_view kLineEnd = lines::kWrittenLineEnd;
// writev refuses a longer list.
constexpr std::size_t kMostPieces = IOV_MAX;
// A piece costs the kernel about as much as copying two or three kilobytes into the buffer: the
// lines of a shorter run are copied.
constexpr std::size_t kShortestRun = std::size_t{2} << 10;

}  // namespace

LineRuns::LineRuns(std::size_t bufferSize) : bufferSize_(std::max<std::size_t>(bufferSize, 16)) {}

void LineRuns::Start(int fd) {
    Drop();
    fd_ = fd;
    errorNumber_ = 0;
}

void LineRuns::Keep(const KeptContent& content) { kept_ = content; }

void LineRuns::Drop() {
    pieces_.clear();
    openRun_ = kNoRun;
    gathered_ = 0;
    bufferUsed_ = 0;
    kept_ = {};
}

// May flush, which empties the list and closes the open run: call it before adding a piece or
// noting its index.
bool LineRuns::MakeRoomForPieces(std::size_t pieces) { return pieces_.size() + pieces <= kMostPieces || Flush(); }

void LineRuns::AddPiece(const char* data, std::size_t size) {
    if (size == 0) return;
    if (!pieces_.empty()) {
        iovec& last = pieces_.back();
        // Bytes that touch the last piece lengthen it, so copies made one after the other in the
        // buffer take a single piece.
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
    // The size is checked first, so that the comparison never reads past the content.
    const bool endKept = kept && static_cast<std::size_t>(content.data() + content.size() - end) >= kLineEnd.size() &&
                         std::string_view(end, kLineEnd.size()) == kLineEnd;
    // In "AB\r\nCD\r\n", AB opens a run of 4 bytes and CD, starting at offset 4, makes it 8. A
    // line left out in between breaks the contact and ends the run.
    if (endKept && openRun_ != kNoRun && openRun_ + 1 == pieces_.size() &&
        static_cast<const char*>(pieces_.back().iov_base) + pieces_.back().iov_len == line.data()) {
        pieces_.back().iov_len += line.size() + kLineEnd.size();
        gathered_ += line.size() + kLineEnd.size();
        return FlushIfFull();
    }
    if (!EndRun()) return false;
    if (endKept) {
        if (!MakeRoomForPieces(1)) return false;
        // Not through AddPiece, which could merge it into the piece before: EndRun must be able to
        // take the run back whole.
        pieces_.push_back({const_cast<char*>(line.data()), line.size() + kLineEnd.size()});
        gathered_ += line.size() + kLineEnd.size();
        openRun_ = pieces_.size() - 1;
        return FlushIfFull();
    }
    // Not from the content, or ended otherwise than by CR LF there (CR alone, no line end at all,
    // a Ctrl-Z): the line then a CR LF of our own.
    if (!kept || line.size() < kShortestRun) return AddCopy(line) && AddCopy(kLineEnd);
    if (!MakeRoomForPieces(2)) return false;
    AddPiece(line.data(), line.size());
    AddPiece(kLineEnd.data(), kLineEnd.size());
    return FlushIfFull();
}

bool LineRuns::EndRun() {
    if (openRun_ == kNoRun) return true;
    const iovec run = pieces_[openRun_];
    // Cleared before AddCopy, which calls EndRun again.
    openRun_ = kNoRun;
    if (run.iov_len >= kShortestRun) return true;
    // The open run is the last piece, since whatever adds another one ends it first; its copy thus
    // keeps its place in the output.
    pieces_.pop_back();
    gathered_ -= run.iov_len;
    return AddCopy({static_cast<const char*>(run.iov_base), run.iov_len});
}

bool LineRuns::AddCopy(std::string_view bytes) {
    if (Failed() || !EndRun()) return false;
    if (bytes.size() > bufferSize_) {
        // Too long for the buffer: written from where it is, while the caller's view holds.
        if (!MakeRoomForPieces(1)) return false;
        AddPiece(bytes.data(), bytes.size());
        return Flush();
    }
    const std::span<char> room = Room(bytes.size());
    // With nothing to copy, a full buffer also gives an empty room, and that is no failure.
    if (room.empty()) return bytes.empty() && !Failed();
    std::memcpy(room.data(), bytes.data(), bytes.size());
    Used(bytes.size());
    return true;
}

// Gives all the free space, which may be less than asked when least exceeds the buffer. What is
// written there counts only once Used is told, before any other call.
std::span<char> LineRuns::Room(std::size_t least) {
    least = std::min(least, bufferSize_);
    if (Failed() || !EndRun()) return {};
    // Buffer space comes back only by flushing, as pieces point into it. The list is checked too,
    // for the piece Used may add.
    if (bufferSize_ - bufferUsed_ < least || pieces_.size() >= kMostPieces) {
        if (!Flush()) return {};
    }
    if (!buffer_) buffer_ = std::make_unique<char[]>(bufferSize_);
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
        // Taken as an error, or the loop would never end.
        if (written == 0) {
            errorNumber_ = EIO;
            break;
        }
        // A short write: with pieces of 10 and 20 bytes and 15 written, the first is passed and
        // the second starts 5 bytes later, 15 left.
        auto left = static_cast<std::size_t>(written);
        while (left > 0 && left >= pieces_[next].iov_len) left -= pieces_[next++].iov_len;
        if (left > 0) {
            pieces_[next].iov_base = static_cast<char*>(pieces_[next].iov_base) + left;
            pieces_[next].iov_len -= left;
        }
    }
    // Done after a failure too: the unwritten pieces are given up.
    pieces_.clear();
    openRun_ = kNoRun;
    gathered_ = 0;
    bufferUsed_ = 0;
    return !Failed();
}

}  // namespace talvane
