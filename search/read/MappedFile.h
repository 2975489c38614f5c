#pragma once

#include <cstddef>
#include <string_view>

namespace talvane {

// A file mapped read-only into memory, guarded against shrinking while mapped.
//
// A file cut shorter under its mapping makes its lost pages raise SIGBUS when read. While a
// MappedFile is mapped, a process-wide guard puts zero pages in their place, so that reading goes
// on, and marks the mapping as shrunk: the content it shows from then on is not the file's, and
// its reader must fail with a reason instead of a crash. A handful of files may be guarded at
// once, on any thread (the fault is handled on the thread that reads).
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the first `size` bytes (not zero) of the open descriptor, which may be closed
    // afterwards. False, mapping nothing, when the system refuses the mapping or when the guard
    // cannot take it on (no slot left): unguarded, a shrinking file would end the program.
    bool Map(int fd, std::size_t size);
    void Unmap();

    // The mapped bytes; empty when nothing is mapped. Valid while mapped, moves included.
    std::string_view Bytes() const { return {start_, size_}; }
    // Part of the file was lost while mapped: Bytes() shows zero bytes in its place. False when
    // nothing is mapped.
    bool Shrunk() const;
    // Gives back to the system the process's hold on the whole pages of bytes [offset, offset +
    // size), read and no longer needed soon: the process is no longer seen to hold them, and the
    // file's pages stay in the system's cache. Views into them stay valid: the bytes are read
    // from the file again when next looked at.
    void Release(std::size_t offset, std::size_t size) const;

private:
    char* start_ = nullptr;
    std::size_t size_ = 0;
    int slot_ = -1;  // where the guard knows this mapping
};

}  // namespace talvane
