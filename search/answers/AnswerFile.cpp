#include "AnswerFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"

#include "LineRules.h"

namespace talvane {

namespace {

constexpr mode_t kPrivateFileMode = 0600;

// The answers written so far, from the start of `from`, appended to `to`: by the kernel where
// the file systems allow it, else read and written a buffer at a time.
bool CopyContent(int from, int to, off_t size) {
    off_t offset = 0;
    while (offset < size) {
        const ssize_t copied =
            ::copy_file_range(from, &offset, to, nullptr, static_cast<std::size_t>(size - offset), 0);
        if (copied > 0) continue;
        if (copied == 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)) return false;
        constexpr std::size_t kBufferSize = std::size_t{1} << 20;
        const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
        while (offset < size) {
            const std::size_t part = std::min(kBufferSize, static_cast<std::size_t>(size - offset));
            if (ReadWholeAt(from, buffer.get(), part, static_cast<std::size_t>(offset)) != 0 ||
                !WriteAll(to, std::string_view(buffer.get(), part)))
                return false;
            offset += static_cast<off_t>(part);
        }
    }
    return true;
}

}  // namespace

bool AnswerFile::Begin(const std::string& fileName, bool privateFile) {
    runs_.Drop();
    copyWritten_.reset();
    if (!file_.Begin(fileName)) return false;
    if (privateFile && ::fchmod(file_.Fd(), kPrivateFileMode) != 0) {
        file_.Fail(errno);
        file_.Abandon();
        return false;
    }
    runs_.Start(file_.Fd());
    writebackFrom_ = 0;
    return true;
}

void AnswerFile::Keep(const KeptContent& content) {
    if (file_.Fd() >= 0) runs_.Keep(content);
}

bool AnswerFile::Append(std::string_view line) {
    if (file_.Fd() < 0 || file_.Failed()) return false;
    if (!runs_.AddLine(line)) return file_.Fail(runs_.ErrorNumber());
    StartWriteback();
    return true;
}

bool AnswerFile::AppendFound(const FoundLines& found) {
    if (file_.Fd() < 0 || file_.Failed()) return false;
    constexpr std::string_view kLineEnd = lines::kWrittenLineEnd;
    std::span<char> room;
    std::size_t used = 0;
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const std::string_view line = found.Read(i).line;
        const std::size_t size = line.size() + kLineEnd.size();
        if (size > room.size() - used) {
            if (used > 0) runs_.Used(used);
            used = 0;
            room = runs_.Room(size);
            if (room.size() < size) {
                // Longer than the buffer (or writing failed): written as Append writes it.
                room = {};
                if (!Append(line)) return false;
                continue;
            }
        }
        char* const to = room.data() + used;
        std::memcpy(to, line.data(), line.size());
        std::memcpy(to + line.size(), kLineEnd.data(), kLineEnd.size());
        used += size;
    }
    if (used > 0) runs_.Used(used);
    if (runs_.Failed()) return file_.Fail(runs_.ErrorNumber());
    StartWriteback();
    return true;
}

void AnswerFile::StartWriteback() {
    // Many answers: the disk starts on those written while the search goes on, so that the
    // flush of Commit waits only for the last of them. A hint; Commit's flush tells any failure.
    constexpr std::size_t kWritebackStep = std::size_t{8} << 20;
    if (runs_.Written() - writebackFrom_ >= kWritebackStep) {
        ::sync_file_range(file_.Fd(), static_cast<off_t>(writebackFrom_),
                          static_cast<off_t>(runs_.Written() - writebackFrom_), SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = runs_.Written();
    }
}

bool AnswerFile::Flush() {
    if (file_.Fd() < 0 || file_.Failed()) return false;
    if (!runs_.Flush()) return file_.Fail(runs_.ErrorNumber());
    return true;
}

std::unique_ptr<ReplacedFile> AnswerFile::WriteCopy() {
    auto copy = std::make_unique<ReplacedFile>();
    if (!copy->Begin(copyName_) || ::fchmod(copy->Fd(), kPrivateFileMode) != 0 ||
        !CopyContent(file_.Fd(), copy->Fd(), static_cast<off_t>(written_.size)) || !copy->Prepare())
        return nullptr;
    struct stat status {};
    if (::fstat(copy->Fd(), &status) != 0) return nullptr;
    copyWritten_ = FileIdentity::Of(status);
    return copy;
}

bool AnswerFile::Commit() {
    if (file_.Fd() < 0) return false;
    bool ok = Flush();
    // What the answers are once written: renaming the file changes none of it.
    struct stat status {};
    if (ok && ::fstat(file_.Fd(), &status) != 0) ok = file_.Fail(errno);
    if (ok) written_ = FileIdentity::Of(status);
    std::unique_ptr<ReplacedFile> copy = ok && !copyName_.empty() ? WriteCopy() : nullptr;
    ok = ok && file_.Commit();
    if (!ok) file_.Abandon();
    if (copy != nullptr && !(ok && copy->Commit())) copyWritten_.reset();
    runs_.Drop();
    return ok;
}

void AnswerFile::Abandon() {
    file_.Abandon();
    runs_.Drop();
}

}  // namespace talvane
