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
// Records are split as spreadsheets write them when `quoted` is set: a field that starts with '"'
// runs to the next lone '"', and holds separators, line ends and "" (one '"'); bytes after its
// closing quote up to the next separator belong to it too. A record ends at the layout's line end
// outside quotes; the other line-end bytes are content (a label's line break, which BaseLabel
// turns into a space). A UTF-8 byte order mark is not part of the first field. An empty line is a
// record of one empty field.

enum class TextEncoding { Utf8, Windows1252 };
enum class LineEnding { CrLf, Lf, Cr };

struct TextLayout {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;  // the file starts with the UTF-8 one; found, never chosen
    LineEnding lineEnd = LineEnding::CrLf;
    char separator = ';';  // ';', '|', '\t' or ','
    bool quoted = true;
    bool header = false;      // the first record names the columns
    std::size_t columns = 0;  // the number of fields most records of the sample have
};

// Parts of a layout chosen by hand: detection keeps them and finds the rest with them.
struct LayoutChoices {
    std::optional<TextEncoding> encoding;
    std::optional<LineEnding> lineEnd;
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

// The bytes looked at to find the layout.
inline constexpr std::size_t kLayoutSampleSize = std::size_t{1} << 20;

struct DetectedLayout {
    TextLayout layout;
    TextFailure failure;  // set when the content is not text split in columns; layout then unusable
};

// The layout of a list whose first bytes are `sample`; `wholeFile` tells that the sample is the
// whole file (its last line is complete). Refused: NUL bytes (a binary file, or UTF-16 text),
// and a sample that no separator splits into two fields or more.
DetectedLayout DetectLayout(std::string_view sample, bool wholeFile, const LayoutChoices& chosen = {});
// The same over the first kLayoutSampleSize bytes of a file, failing also when it cannot be read.
DetectedLayout DetectFileLayout(const std::string& path, const LayoutChoices& chosen = {});

struct Preview {
    std::vector<std::vector<std::string>> records;  // UTF-8, the header record first when there is one
    bool wholeFile = false;                         // every record of the file is there
    TextFailure failure;
};

// The first `count` records of a file read with `layout`, for a user to look at.
Preview ReadFirstRecords(const std::string& path, const TextLayout& layout, std::size_t count);

// Reads a list record by record, in blocks: the memory held is that of a block and of the
// longest record, whatever the file's size.
class RecordReader {
public:
    RecordReader();
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    // False when the file cannot be opened or read (Failure() tells why).
    bool Open(const std::string& path, const TextLayout& layout);
    // The next record's fields in UTF-8, valid until the next call. False at the end of the file
    // and on a failure: a read error, or a record longer than kMostRecordBytes (a quote never
    // closed, most likely).
    bool Next(std::vector<std::string_view>& fields);

    // The bytes of the file consumed so far, out of its size at Open.
    std::uint64_t BytesDone() const;
    std::uint64_t TotalBytes() const;
    const TextFailure& Failure() const;

    static constexpr std::size_t kMostRecordBytes = std::size_t{64} << 20;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace talvane
