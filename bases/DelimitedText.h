#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvane {

// Lists published as delimited text (a code list of the year, a spreadsheet export): how they
// are laid out, found from their first bytes, and read record by record with fields in UTF-8.
//
//     DetectedLayout found = DetectFileLayout("cim10.txt");      // or with choices made by hand
//     if (found.failure) tell(found.failure);
//     found.layout.header = false;                               // any part may be changed
//     Preview first = ReadFirstRecords("cim10.txt", found.layout, 20);
//
//     RecordReader reader;
//     if (!reader.Open("cim10.txt", found.layout)) tell(reader.Failure());
//     std::vector<std::string_view> fields;
//     while (reader.Next(fields)) use(fields);                  // the header record included
//     if (reader.Failure()) tell(reader.Failure());
//
// How a list's bytes are split into records and fields, whatever program wrote it:
// - A UTF-8 byte order mark (EF BB BF) at the very start is skipped.
// - Outside quotes, a record ends at CR LF, at LF, or at a CR not followed by LF; a list may mix
//   them. The last record needs no line end.
// - Fields are split at the separator byte. When the layout is `quoted`, a field whose first byte
//   is '"' is quoted: inside it "" is one '"', and the first lone '"' closes it; separators, CR
//   and LF inside are content; the bytes after the closing quote up to the next separator or line
//   end are kept as they are, after the field's text. A '"' that does not start a field is an
//   ordinary byte. A quote never closed runs to the end of the list. When the layout is not
//   quoted, '"' is an ordinary byte everywhere.
// - An empty line (no byte at all between two record ends, or before the first) is not a record.
//   A line of spaces, or of separators only, is a record.
// - A Ctrl-Z (0x1A) as the very last byte of the list, as DOS tools ended files, is not content.
// - With a Windows-1252 layout every byte is its Windows-1252 character. With a UTF-8 layout, a
//   record whose bytes are well-formed UTF-8 is read as UTF-8; a record that is not is read whole
//   as Windows-1252, and the reader says so (RecordReader::ReadAsWindows1252).
// - With `header`, the first record names the columns: the reader gives it like any other, and
//   the import neither writes nor counts it.
//
// Memory follows the longest record, never the number of records or the list's size: the reader
// holds its block, the record's bytes (up to three times over while a record outgrows the block
// and its buffer grows), one view of 16 bytes for each of its fields and, when its fields must be
// decoded, their UTF-8 text (three bytes for each Windows-1252 byte at most); that is within 32
// bytes for each byte of the longest record, plus the block. Detection and the preview keep no
// more than the bounds below.

enum class TextEncoding { Utf8, Windows1252 };
enum class LineEnding { CrLf, Lf, Cr };

struct TextLayout {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;  // the file starts with the UTF-8 one; found, never chosen
    // The line end the list uses most, for a user to read: every line end ends a record anyway.
    LineEnding lineEnd = LineEnding::CrLf;
    char separator = ';';  // ';', '|', '\t' or ','
    bool quoted = true;
    bool header = false;      // the first record names the columns
    std::size_t columns = 0;  // the number of fields most records of the sample have
};

// Parts of a layout chosen by hand: detection keeps them and finds the rest with them.
struct LayoutChoices {
    std::optional<TextEncoding> encoding;
    std::optional<char> separator;
    std::optional<bool> quoted;
    std::optional<bool> header;
};

// Why a list cannot be read: which file, and the reason in French.
struct TextFailure {
    std::string fileName;  // as given
    int errorNumber = 0;   // the system's; 0 when the content is refused
    std::string reason;

    explicit operator bool() const { return !reason.empty(); }
};

// The bytes looked at first to find the layout. A file whose first kLayoutSampleSize bytes hold
// fewer than kFewestSampleLines line ends is looked at further, the sample doubled each time, up
// to RecordReader::kMostRecordBytes: detection judges whole records, however long.
inline constexpr std::size_t kLayoutSampleSize = std::size_t{1} << 20;
inline constexpr std::size_t kFewestSampleLines = 3;
// Of each record of the sample, detection keeps this many fields at most (the first ones, for
// the header's guess); it counts the others.
inline constexpr std::size_t kSampleFieldsKept = 256;

struct DetectedLayout {
    TextLayout layout;
    TextFailure failure;  // set when the content is not text split in columns; layout then unusable
};

// The layout of a list whose first bytes are `sample`; `wholeFile` tells that the sample is the
// whole file (its last record is complete). Refused: NUL bytes (a binary file, or UTF-16 text),
// and a sample that no separator splits into two fields or more. When the sample's first record
// is cut by its end, that part of it is judged.
//
// The encoding is UTF-8 when the file starts with the byte order mark or the sample is
// well-formed UTF-8 (a character cut by the sample's end aside), Windows-1252 otherwise. The
// separator and the quoting: for each separator, the quoted reading is taken whenever it is
// consistent, that is when some field starts with '"', every quote is closed within the sample
// (for a sample cut short, the record left open at its end is no longer than a tenth of the
// sample or than its longest record), and nine records in ten or more have the same number of
// fields, two or more; otherwise the reading (quoted or not) where more records have the most
// common number of fields, two or more, is taken, the quoted one on a tie. Between separators,
// the one whose reading has the most records with its common number of fields wins; on a tie the
// first of ';', '|', tab, ','. The layout is `quoted` only when a field starts with '"'.
DetectedLayout DetectLayout(std::string_view sample, bool wholeFile, const LayoutChoices& chosen = {});
// The same over the first bytes of a file (see kLayoutSampleSize), failing also when it cannot
// be read. The file is read to its end or to the sample's size, whatever size the system gives
// it (files of /proc say 0); a pipe or a device is refused, since it could block or never end.
DetectedLayout DetectFileLayout(const std::string& path, const LayoutChoices& chosen = {});

// What a preview keeps, so that a list of very wide records still shows in bounded memory: of
// each record its first kPreviewFields fields, each cut to kPreviewFieldBytes (at a character's
// start); and records only while the texts kept stay within kPreviewBytes.
inline constexpr std::size_t kPreviewFields = 256;
inline constexpr std::size_t kPreviewFieldBytes = 4096;
inline constexpr std::size_t kPreviewBytes = std::size_t{4} << 20;

struct Preview {
    std::vector<std::vector<std::string>> records;  // UTF-8, the header record first when there is one
    bool wholeFile = false;                         // every record of the file is there, whole
    TextFailure failure;
};

// The first `count` records of a file read with `layout`, for a user to look at.
Preview ReadFirstRecords(const std::string& path, const TextLayout& layout, std::size_t count);

// A preview filled from any reader of records, within the bounds above.
class PreviewFill {
public:
    explicit PreviewFill(std::size_t count) : count_(count) {}
    // Keeps what the preview keeps of one more record; false once it is full (`count` records, or
    // kPreviewBytes of text), the record then left out.
    bool Add(const std::vector<std::string_view>& fields);
    // The preview: the whole file when every record was kept whole, none was left out, and the
    // reading ended without `failure`.
    Preview Finish(const TextFailure& failure);

private:
    Preview preview_;
    std::size_t count_;
    std::size_t kept_ = 0;
    bool whole_ = true;
};

// Reads a list record by record, in blocks (see above for the memory it holds).
class RecordReader {
public:
    static constexpr std::size_t kMostRecordBytes = std::size_t{64} << 20;
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    // `blockBytes`: how much is read at a time (tests read in tiny blocks to cut records anywhere).
    explicit RecordReader(std::size_t blockBytes = kBlockBytes);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // False when the file cannot be opened or read (Failure() tells why): a regular file only.
    bool Open(const std::string& path, const TextLayout& layout);
    // The next record's fields in UTF-8, valid until the next call. False at the end of the file
    // and on a failure: a read error, or a record longer than kMostRecordBytes (a quote never
    // closed, most likely).
    bool Next(std::vector<std::string_view>& fields);
    // Whether the record Next gave last was read as Windows-1252 in a UTF-8 list.
    bool ReadAsWindows1252() const;

    // The bytes of the file consumed so far, out of its size: the size at Open, or the bytes read
    // so far when the file turns out longer (files of /proc say 0).
    std::uint64_t BytesDone() const;
    std::uint64_t TotalBytes() const;
    const TextFailure& Failure() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace talvane
