#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "BlockSource.h"

namespace talvane {

// Bytes bound for one descriptor, gathered as pieces and written with writev: runs of whole lines
// taken straight from a kept content (a mapped base), and the bytes made for the output in a
// buffer of its own. Lines the content already holds one after the other, each followed by CR LF,
// make a single piece, unless so short that copying them costs less than a piece does.
//
// What is gathered is written once it reaches the buffer's size, so that a reader sees it as a
// search goes, and at Flush. Once a write has failed nothing more is gathered or written.
class LineRuns {
public:
    static constexpr std::size_t kDefaultSize = std::size_t{1} << 20;

    explicit LineRuns(std::size_t bufferSize = kDefaultSize);
    LineRuns(const LineRuns&) = delete;
    LineRuns& operator=(const LineRuns&) = delete;

    // Where the pieces go; forgets what was gathered and any failure.
    void Start(int fd);
    // The lines given to AddLine from now on may be views into content.bytes, which is held until
    // Start or Drop.
    void Keep(const KeptContent& content);

    // The line as read, then CR LF. False once writing has failed.
    bool AddLine(std::string_view line);
    // The bytes copied. False once writing has failed.
    bool AddCopy(std::string_view bytes);
    // Bytes valid during the call only, made elsewhere (a piece's answers, written by a worker):
    // copied when short, else written from where they are before the call returns, after what is
    // gathered. False once writing has failed.
    bool AddPassing(std::string_view bytes);
    // Room in the own buffer for at least `least` bytes (at most the buffer's size), written
    // there by the caller and given by Used; empty once writing has failed.
    std::span<char> Room(std::size_t least);
    void Used(std::size_t size);

    // Writes what is gathered. False (ErrorNumber() set) once writing has failed.
    bool Flush();
    // Forgets what is gathered, without writing it, and the content kept.
    void Drop();

    // The bytes written to the descriptor since Start.
    std::size_t Written() const { return written_; }

    bool Failed() const { return errorNumber_ != 0; }
    int ErrorNumber() const { return errorNumber_; }

private:
    bool MakeRoomForPieces(std::size_t pieces);
    void AddPiece(const char* data, std::size_t size);
    bool FlushIfFull();

    const std::size_t bufferSize_;
    int fd_ = -1;
    KeptContent kept_;
    std::unique_ptr<char[]> buffer_;  // made at the first copy: runs alone never need it
    std::size_t bufferUsed_ = 0;
    std::vector<iovec> pieces_;
    // The lines last copied, one after the other in the content, while they are the last bytes
    // gathered: a run that may yet grow long enough to be a piece.
    std::string_view copied_;
    std::size_t gathered_ = 0;  // bytes in pieces_
    std::size_t written_ = 0;
    int errorNumber_ = 0;
};

}  // namespace talvane
