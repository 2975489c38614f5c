#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace talvane {

// Why reading failed when the file was cut shorter while read.
inline constexpr const char* kShrunkWhileReadReason = "le fichier a raccourci pendant la lecture";

// Bytes that stay valid for as long as `keeper` is held, whatever happens to the source that
// handed them out: a consumer may keep views into them past the search.
struct KeptContent {
    std::shared_ptr<const void> keeper;  // null when the content does not outlive its blocks
    std::string_view bytes;
    // The bytes are a read-only mapping of a file, from a page's start: a holder may let their
    // pages go from its memory (madvise MADV_DONTNEED), and they come back from the file when read.
    bool fileMapping = false;

    explicit operator bool() const { return keeper != nullptr; }
};

// The content of a coding base (or "OUT.CSV") handed out in large blocks of whole lines, with the
// line rules of LineRules.h, for scans that look for terms over a whole block at once. Lines have
// no length limit.
//
// Every kind cuts its bytes the same way; a kind only says where more bytes come from: a mapping
// (MappedFile), reads through a buffer, or a text already in memory.
class BlockSource {
public:
    static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 18;

    virtual ~BlockSource() = default;
    BlockSource(const BlockSource&) = delete;
    BlockSource& operator=(const BlockSource&) = delete;

    // The next piece of content: whole lines, each ended by CR (optionally CR LF) except the last
    // line of the content, which may have no line end. False when no content is left or on a
    // failure. The view stays valid until the next call.
    bool NextBlock(std::string_view& block);
    // The next bytes as they are, lines cut anywhere and a Ctrl-Z left in place, for counts that
    // apply the line rules themselves: memory stays that of one block. False at the physical end
    // or on a failure. A source is read either this way or by NextBlock, never both.
    bool NextRawPiece(std::string_view& piece);

    // The whole content every block is a view into, when it outlives the blocks (a mapping);
    // empty when each block is gone once the next is asked for (reads through a buffer).
    virtual KeptContent Content() const { return {}; }
    // The whole content from its start, Ctrl-Z and all, when the blocks stay valid past the next
    // call and for as long as the source (a mapping, a text in memory): a scan may cut it into
    // pieces of its own instead of asking for blocks. Nothing when each block is gone once the
    // next is asked for (reads through a buffer).
    virtual std::optional<std::string_view> LastingContent() const { return std::nullopt; }
    // Copies `size` bytes of the lasting content from `offset` into `into`, as a parallel scan
    // reads its pieces (ParallelSettings::reading); may be called from several threads at once. A mapped file is read
    // with pread, not through the mapping, whose pages would be filled too. False when the bytes could not all be had:
    // the source has failed then (Failed, Error).
    virtual bool CopyOut(std::size_t offset, std::size_t size, char* into) const;
    // Bytes of the lasting content looked at and not needed again soon: a mapped source gives
    // back the pages they took in the process (the file's pages stay in the system's cache), so
    // that what the process holds does not grow with what it has read. Views into them stay valid.
    virtual void Release(std::size_t /*offset*/, std::size_t /*size*/) const {}

    // Reading failed (a read error, or a mapped file that shrank); nothing more is handed out.
    bool Failed() const { return ErrorNumber() != 0; }
    // The system's error number of the failure, 0 when none.
    int ErrorNumber() const;
    // The reason for the failure in French, empty when none.
    std::string Error() const;

protected:
    // blockSize: how many bytes are read, or looked at, at a time (at least 1).
    explicit BlockSource(std::size_t blockSize);

    // Makes more bytes readable after the window [begin_, end_) of data_, keeping the window's
    // bytes (data_ may move). False at the physical end or on a failure.
    virtual bool Extend() = 0;
    // The bytes already handed out no longer hold their content (a mapped file shrank).
    virtual bool ContentLost() const { return false; }
    // A read failed with this system error number.
    void SetReadError(int errorNumber);
    // A copy (CopyOut) failed with this system error number, or found the file shorter than its
    // content (kCopyCameShort); safe from any thread, the first failure told is kept.
    static constexpr int kCopyCameShort = -1;
    void SetCopyError(int errorNumber) const;

    const std::size_t blockSize_;
    const char* data_ = nullptr;
    std::size_t begin_ = 0;  // the bytes not yet handed out: [begin_, end_)
    std::size_t end_ = 0;

private:
    bool Fill();  // Extend, then the line rules on the fresh bytes; false at end of content

    bool endOfContent_ = false;   // physical end or Ctrl-Z reached: nothing more to read
    bool skipLeadingLf_ = false;  // the last block ended with a CR: an LF first is its line end
    int readError_ = 0;
    mutable std::atomic<int> copyError_{0};
};

// A text already in memory, which must outlive the source.
class MemoryBlockSource : public BlockSource {
public:
    explicit MemoryBlockSource(std::string_view content, std::size_t blockSize = kDefaultBlockSize);

    std::optional<std::string_view> LastingContent() const override { return content_; }

protected:
    bool Extend() override;

private:
    std::string_view content_;
};

}  // namespace talvane
