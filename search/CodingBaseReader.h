#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace talvane {

// Reads a coding base (or "OUT.CSV") with the line rules of LineRules.h; lines have no length
// limit.
//
// Besides the line-by-line interface, NextBlock hands out the content in large pieces made of
// whole lines, for scans that look for terms over a whole block at once, and NextPiece hands out
// the content as read, for counts that need no whole line.
//
// A regular file is mapped into memory when it can be: the content is then looked at where the
// system keeps it, without a copy, and a line of any length costs no memory of ours. Should the
// file shrink while it is read, the missing part reads as NUL bytes and the reading fails with a
// clear reason instead of a crash. Otherwise (no address space left, say) it is read through a
// buffer that grows to the longest line.
class CodingBaseReader {
public:
    static constexpr std::size_t kDefaultBufferSize = std::size_t{1} << 18;
    enum class Access { MapWhenPossible, ReadOnly };

    // bufferSize: how much is read, or looked at in the mapping, at a time.
    explicit CodingBaseReader(std::size_t bufferSize = kDefaultBufferSize, Access access = Access::MapWhenPossible);
    ~CodingBaseReader();
    CodingBaseReader(const CodingBaseReader&) = delete;
    CodingBaseReader& operator=(const CodingBaseReader&) = delete;

    // Opens a readable regular file for reading only. False when that is impossible (missing,
    // unreadable, a directory, a FIFO, a device); Error() then tells why.
    bool Open(const std::string& fileName);
    void Close();

    // True when no character is left or the next one is Ctrl-Z. May read, consumes nothing.
    // A read error also ends the content: check Failed().
    bool AtEnd();
    // The text up to the next CR or Ctrl-Z, the line end consumed.
    std::string ReadLine();

    // The next piece of content: whole lines, each ended by CR (optionally CR LF) except the
    // last line of the file, which may have no line end. False when no content is left or on
    // a read error. The view stays valid until the next call.
    bool NextBlock(std::string_view& block);
    // The next bytes of the file as they are, lines cut anywhere and a Ctrl-Z left in place, for
    // counts that apply the line rules themselves: memory stays that of the buffer. False at the
    // physical end or on a read error. Not to be mixed with the calls above.
    bool NextRawPiece(std::string_view& piece);

    // A read error happened (or the file shrank while mapped); reading has stopped.
    bool Failed() const;
    // The reason for the last failure (open or read), in French, and its system error number.
    const std::string& Error() const {
        NoteShrinking();
        return error_;
    }
    int ErrorNumber() const {
        NoteShrinking();
        return errorNumber_;
    }

private:
    bool Fill();  // reads more; false at end of content or on error
    bool FillFromMapping();
    bool FillFromFile();
    void Unmap();

    int fd_ = -1;
    std::size_t readSize_;
    Access access_;
    char* data_ = nullptr;  // the mapping, or buffer_
    std::size_t mappedSize_ = 0;
    int mappingSlot_ = -1;            // where the guard against a shrinking file knows the mapping
    std::unique_ptr<char[]> buffer_;  // left uninitialised: every byte used is read first
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;  // unconsumed content [begin_, end_)
    std::size_t end_ = 0;
    bool endOfContent_ = false;   // physical end or Ctrl-Z reached: nothing more to read
    bool skipLeadingLf_ = false;  // the previous piece ended with a CR: an LF first is its line end
    // The guard tells of a shrunk file only after its bytes were looked at: the failure is taken
    // up when it is asked about.
    void NoteShrinking() const;
    mutable std::string error_;
    mutable int errorNumber_ = 0;

    void SetError(int error);
};

}  // namespace talvane
