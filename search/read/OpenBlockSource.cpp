#include "OpenBlockSource.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "MappedFile.h"
#include "ReadBuffer.h"

namespace talvane {

namespace {

// A mapped file, looked at in place: a line of any length costs no memory of ours. Should the
// file shrink while it is read, the reading fails with a clear reason instead of a crash. The
// mapping is shared: views into it stay valid for as long as anyone holds it. The file stays
// open for the copies of a parallel scan, read from it rather than from the mapping.
class MappedBlockSource : public MemoryBlockSource {
public:
    MappedBlockSource(std::shared_ptr<const MappedFile> file, int fd, std::size_t blockSize)
        : MemoryBlockSource(file->Bytes(), blockSize), file_(std::move(file)), fd_(fd) {}
    ~MappedBlockSource() override { ::close(fd_); }
    MappedBlockSource(const MappedBlockSource&) = delete;
    MappedBlockSource& operator=(const MappedBlockSource&) = delete;

    KeptContent Content() const override { return {file_, file_->Bytes(), true}; }

    bool CopyOut(std::size_t offset, std::size_t size, char* into) const override {
        const int failed = ReadWholeAt(fd_, into, size, offset);
        if (failed != 0) SetCopyError(failed < 0 ? kCopyCameShort : failed);
        return failed == 0;
    }
    void Release(std::size_t offset, std::size_t size) const override { file_->Release(offset, size); }

protected:
    bool ContentLost() const override { return file_->Shrunk(); }

private:
    std::shared_ptr<const MappedFile> file_;
    const int fd_;
};

// A file read through a buffer of one block, which doubles while a line is longer.
class ReadBlockSource : public BlockSource {
public:
    ReadBlockSource(int fd, std::size_t blockSize)
        : BlockSource(blockSize), fd_(fd), buffer_(MakeReadBuffer(blockSize_)), capacity_(blockSize_) {
        if (!buffer_) throw std::bad_alloc();
        data_ = buffer_.get();
    }
    ~ReadBlockSource() override { ::close(fd_); }

protected:
    bool Extend() override {
        // The bytes not handed out (a line not yet complete) go to the front, with room to grow.
        if (begin_ > 0) {
            std::memmove(buffer_.get(), data_ + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        if (end_ == capacity_) {
            ReadBuffer larger = MakeReadBuffer(capacity_ * 2);
            if (!larger) throw std::bad_alloc();
            std::memcpy(larger.get(), buffer_.get(), end_);
            buffer_ = std::move(larger);
            capacity_ *= 2;
            data_ = buffer_.get();
        }
        const ssize_t got = ReadSome(fd_, buffer_.get() + end_, capacity_ - end_);
        if (got < 0) {
            SetReadError(errno);
            return false;
        }
        if (got == 0) return false;
        end_ += static_cast<std::size_t>(got);
        return true;
    }

private:
    const int fd_;
    ReadBuffer buffer_;  // left uninitialised: every byte used is read first
    std::size_t capacity_;
};

OpenedFile Refused(int errorNumber) {
    OpenedFile opened;
    opened.errorNumber = errorNumber;
    opened.reason = FrenchReason(errorNumber);
    return opened;
}

}  // namespace

OpenedFile OpenBaseFile(const std::string& fileName) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused just below anyway.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Refused(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return Refused(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Refused(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    OpenedFile opened;
    opened.fd = fd;
    opened.size = static_cast<std::size_t>(info.st_size);
    return opened;
}

OpenedSource OpenBlockSource(const std::string& fileName, const SourceSettings& settings) {
    OpenedSource opened;
    const OpenedFile file = OpenBaseFile(fileName);
    if (file.fd < 0) {
        opened.errorNumber = file.errorNumber;
        opened.reason = file.reason;
        return opened;
    }
    MappedFile mapping;
    if (settings.access == SourceSettings::Access::MapWhenPossible && mapping.Map(file.fd, file.size)) {
        opened.blocks = std::make_unique<MappedBlockSource>(std::make_shared<const MappedFile>(std::move(mapping)),
                                                            file.fd, settings.blockSize);
    } else {
        opened.blocks = std::make_unique<ReadBlockSource>(file.fd, settings.blockSize);
    }
    return opened;
}

}  // namespace talvane
