#include "DelimitedText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Cp1252.h"
#include "FileIo.h"
#include "HeaderGuess.h"

namespace talvane {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kCtrlZ = '\x1A';
// Records enough to judge a layout; more would only cost time.
constexpr std::size_t kSampleRecords = 2000;
constexpr std::array<char, 4> kSeparators = {';', '|', '\t', ','};
constexpr std::size_t kEveryField = std::numeric_limits<std::size_t>::max();

bool IsLineEndByte(char c) { return c == '\r' || c == '\n'; }

// Where a record split from the front of some bytes ends.
struct RecordSpan {
    std::size_t contentEnd = 0;  // the record's bytes are [0, contentEnd): its line end left out
    std::size_t next = 0;        // where what follows it starts
    std::size_t fields = 0;      // its fields, kept or not
    bool highBytes = false;      // it holds bytes from 0x80 up, which may need decoding
    bool quoteLeftOpen = false;  // a quote never closed ran to the end of the bytes
};

enum class Split { Record, NeedMore };

// Whether some of the bytes are from 0x80 up.
bool AnyHigh(const unsigned char* bytes, std::size_t size) {
    unsigned char high = 0;
    for (std::size_t i = 0; i < size; ++i) high |= bytes[i];
    return (high & 0x80) != 0;
}

// Splits records at one separator, with or without quotes. The bytes that end a field (the
// separator, CR, LF) are looked for sixteen at a time where the machine has SSE2, and through a
// table of the bytes, one look-up a byte, in the last bytes given and on other machines.
class RecordSplitter {
public:
    RecordSplitter(char separator, bool quoted) : separator_(separator), quoted_(quoted) {
        kinds_.fill(ByteKind::Plain);
        kinds_[static_cast<unsigned char>(separator)] = ByteKind::Separator;
        kinds_['\r'] = ByteKind::LineEnd;
        kinds_['\n'] = ByteKind::LineEnd;
    }

    // Splits the record at the front of `bytes`, which starts with no line end: the views into
    // `bytes` of its first `keep` fields (a quoted field's view starts at its opening quote, its
    // quotes still in), and where it ends. NeedMore when the record may go on past the bytes given
    // and `atEnd` does not say that the list ends with them.
    Split Next(std::string_view bytes, bool atEnd, std::size_t keep, std::vector<std::string_view>& fields,
               RecordSpan& record) const {
        fields.clear();
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::size_t size = bytes.size();
        std::size_t count = 0;
        bool high = false;
        const auto field = [&](std::size_t start, std::size_t end) {
            if (count++ < keep) fields.push_back(bytes.substr(start, end - start));
        };
        std::size_t i = 0;
        for (;;) {
            const std::size_t start = i;
            if (quoted_ && i < size && data[i] == '"') {
                std::size_t from = i + 1;
                for (;;) {
                    const void* found = std::memchr(data + from, '"', size - from);
                    if (found == nullptr) {
                        if (!atEnd) return Split::NeedMore;
                        field(start, size);
                        record = {size, size, count, high || AnyHigh(data + start, size - start), true};
                        return Split::Record;
                    }
                    const auto quote = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - data);
                    // A quote last in the bytes given may be the first of "".
                    if (quote + 1 == size && !atEnd) return Split::NeedMore;
                    if (quote + 1 < size && data[quote + 1] == '"') {
                        from = quote + 2;
                        continue;
                    }
                    high = high || AnyHigh(data + start, quote - start);
                    i = quote + 1;
                    break;
                }
            }
            i = FieldEnd(data, i, size, high);
            if (i == size) {
                if (!atEnd) return Split::NeedMore;
                field(start, size);
                record = {size, size, count, high, false};
                return Split::Record;
            }
            field(start, i);
            if (kinds_[data[i]] == ByteKind::Separator) {
                ++i;
                continue;
            }
            // A CR last in the bytes given may be the first of CR LF.
            if (data[i] == '\r' && i + 1 == size && !atEnd) return Split::NeedMore;
            const bool crLf = data[i] == '\r' && i + 1 < size && data[i + 1] == '\n';
            record = {i, i + (crLf ? 2 : 1), count, high, false};
            return Split::Record;
        }
    }

private:
    enum class ByteKind : unsigned char { Plain, Separator, LineEnd };

    // The first byte at or after `i` that ends a field (the separator, CR or LF), or `size`;
    // `high` is set when a byte passed over is from 0x80 up.
    std::size_t FieldEnd(const unsigned char* data, std::size_t i, std::size_t size, bool& high) const {
#if defined(__SSE2__)
        const __m128i separator = _mm_set1_epi8(separator_);
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        for (; i + 16 <= size; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(chunk, separator),
                                              _mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
            const auto stops = static_cast<unsigned>(_mm_movemask_epi8(ends));
            const auto highs = static_cast<unsigned>(_mm_movemask_epi8(chunk));
            if (stops != 0) {
                const int at = std::countr_zero(stops);
                high = high || (highs & ((1U << at) - 1)) != 0;
                return i + static_cast<std::size_t>(at);
            }
            high = high || highs != 0;
        }
#endif
        unsigned char bits = 0;
        for (; i < size && kinds_[data[i]] == ByteKind::Plain; ++i) bits |= data[i];
        high = high || (bits & 0x80) != 0;
        return i;
    }

    std::array<ByteKind, 256> kinds_{};
    char separator_;
    bool quoted_;
};

// Writes one byte of a field as UTF-8 at `out`: as it is, or as its Windows-1252 character (three
// bytes at most, which `out` has room for).
char* PutByte(char byte, bool windows1252, char* out) {
    if (!windows1252 || static_cast<unsigned char>(byte) < 0x80) {
        *out = byte;
        return out + 1;
    }
    return cp1252::ToUtf8(std::string_view(&byte, 1), out);
}

// A field's text as UTF-8 at `out`; a quoted one without its quotes: "" is one '"', the first
// lone '"' closes it, and the bytes after are kept as they are.
char* PutField(std::string_view raw, bool quoted, bool windows1252, char* out) {
    std::size_t i = 0;
    if (quoted) {
        for (i = 1; i < raw.size(); ++i) {
            if (raw[i] != '"') {
                out = PutByte(raw[i], windows1252, out);
            } else if (i + 1 < raw.size() && raw[i + 1] == '"') {
                *out++ = '"';
                ++i;
            } else {
                ++i;
                break;
            }
        }
    }
    for (; i < raw.size(); ++i) out = PutByte(raw[i], windows1252, out);
    return out;
}

// The record's bytes from 0x80 up.
std::size_t CountHigh(std::string_view bytes) {
    std::size_t high = 0;
    for (const char c : bytes) high += static_cast<unsigned char>(c) >> 7;
    return high;
}

// Whether a record is well-formed UTF-8, as cp1252::IsUtf8 tells. ASCII is passed over sixteen
// bytes at a time where the machine has SSE2 (eight elsewhere), and the two-byte characters (the
// accented letters of most lists) are checked in place; the longer ones go through
// cp1252::DecodeUtf8.
bool IsUtf8Record(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
#if defined(__SSE2__)
        if (i + 16 <= size) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const auto high = static_cast<unsigned>(_mm_movemask_epi8(chunk));
            if (high == 0) {
                i += 16;
                continue;
            }
            i += static_cast<std::size_t>(std::countr_zero(high));
        }
#else
        if (i + 8 <= size) {
            constexpr std::uint64_t kHighBits = 0x8080808080808080U;
            std::uint64_t word = 0;
            std::memcpy(&word, data + i, sizeof word);
            if ((word & kHighBits) == 0) {
                i += 8;
                continue;
            }
        }
#endif
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
        } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (data[i + 1] & 0xC0) == 0x80) {
            i += 2;
        } else {
            char32_t ch = 0;
            const std::size_t length = cp1252::DecodeUtf8(bytes.substr(i), ch);
            if (length == 0) return false;
            i += length;
        }
    }
    return true;
}

// Whether the sample is UTF-8, a character cut by the sample's end aside.
bool LooksUtf8(std::string_view sample, bool wholeFile) {
    if (!wholeFile) {
        // Back to the start of the last character: up to three continuation bytes.
        std::size_t cut = sample.size();
        for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(sample[cut - 1]) & 0xC0) == 0x80; ++k) --cut;
        if (cut > 0 && static_cast<unsigned char>(sample[cut - 1]) >= 0xC0) --cut;
        sample = sample.substr(0, cut);
    }
    return IsUtf8Record(sample);
}

// The line end the sample uses most; CR LF when it has none.
LineEnding FindLineEnding(std::string_view sample) {
    std::size_t crLf = 0, lf = 0, cr = 0;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        if (sample[i] == '\r') {
            if (i + 1 < sample.size() && sample[i + 1] == '\n') {
                ++crLf;
                ++i;
            } else {
                ++cr;
            }
        } else if (sample[i] == '\n') {
            ++lf;
        }
    }
    if (crLf >= lf && crLf >= cr && crLf > 0) return LineEnding::CrLf;
    if (cr > lf) return LineEnding::Cr;
    if (lf > 0) return LineEnding::Lf;
    return LineEnding::CrLf;
}

// Whether the bytes hold `wanted` line ends (CR LF, LF or CR) or more.
bool HoldsLineEnds(std::string_view bytes, std::size_t wanted) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < bytes.size() && found < wanted; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) ++found;
    }
    return found >= wanted;
}

// The sample split with one separator and quoting.
struct SampleReading {
    // The first kSampleFieldsKept fields of each record, as the list writes them (a quoted one
    // past its opening quote), for the header's guess.
    std::vector<std::vector<std::string_view>> records;
    std::vector<std::size_t> fieldCounts;  // every field of each record
    std::size_t longestRecord = 0;         // in bytes
    std::size_t leftOpen = 0;              // the bytes of the record cut by the sample's end
    bool quotesSeen = false;               // a kept field starts with '"'
    bool quoteLeftOpen = false;            // a quote runs to the end of the whole file
};

SampleReading ReadSample(std::string_view sample, bool wholeFile, char separator, bool quoted) {
    SampleReading reading;
    const RecordSplitter splitter(separator, quoted);
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (reading.records.size() < kSampleRecords) {
        while (at < sample.size() && IsLineEndByte(sample[at])) ++at;
        if (at == sample.size()) break;
        const std::string_view rest = sample.substr(at);
        RecordSpan record;
        if (splitter.Next(rest, wholeFile, kSampleFieldsKept, fields, record) == Split::NeedMore) {
            // A record cut by the sample's end is left out, unless it is the only one: its part
            // within the sample is all there is to judge.
            if (!reading.records.empty()) {
                reading.leftOpen = rest.size();
                break;
            }
            splitter.Next(rest, true, kSampleFieldsKept, fields, record);
            record.quoteLeftOpen = false;
        }
        for (std::string_view& field : fields) {
            if (quoted && field.starts_with('"')) {
                reading.quotesSeen = true;
                field.remove_prefix(1);
            }
        }
        reading.records.push_back(fields);
        reading.fieldCounts.push_back(record.fields);
        reading.longestRecord = std::max(reading.longestRecord, record.contentEnd);
        reading.quoteLeftOpen = reading.quoteLeftOpen || record.quoteLeftOpen;
        at += record.next;
    }
    return reading;
}

// The number of fields most records have, and how many have it.
struct CommonCount {
    std::size_t fields = 0;
    std::size_t records = 0;
};
CommonCount CommonFieldCount(const std::vector<std::size_t>& fieldCounts) {
    std::map<std::size_t, std::size_t> counts;
    for (const std::size_t fields : fieldCounts) ++counts[fields];
    CommonCount best;
    for (const auto& [fields, records] : counts)
        if (records > best.records) best = {fields, records};
    return best;
}

// Whether the quoted reading splits the sample as a spreadsheet writes quoted cells: quotes are
// there and all closed, and nearly every record has the common number of fields.
bool QuotedReadingHolds(const SampleReading& reading, const CommonCount& common, std::size_t sampleSize) {
    if (!reading.quotesSeen || reading.quoteLeftOpen || common.fields < 2) return false;
    if (reading.leftOpen * 10 > sampleSize && reading.leftOpen > reading.longestRecord) return false;
    return common.records * 10 >= reading.fieldCounts.size() * 9;
}

TextFailure Refusal(const std::string& fileName, std::string reason) { return {fileName, 0, std::move(reason)}; }

TextFailure SystemFailure(const std::string& fileName, int error) { return {fileName, error, FrenchReason(error)}; }

// Opens a list for reading: a regular file only (a pipe or a device could block or never end).
int OpenList(const std::string& path, std::uint64_t& size, TextFailure& failure) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        failure = SystemFailure(path, errno);
        return -1;
    }
    struct stat st {};
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(st.st_mode)) error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        failure = SystemFailure(path, error);
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

// Reads into `bytes` until it holds `size` bytes or the file ends; the file's end is then told.
// False on a read error (errno set).
bool ReadUpTo(int fd, std::string& bytes, std::size_t size, bool& ended) {
    std::size_t got = bytes.size();
    bytes.resize(size);
    while (got < size) {
        const ssize_t n = ReadSome(fd, bytes.data() + got, size - got);
        if (n < 0) return false;
        if (n == 0) {
            ended = true;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return true;
}

// The first `most` bytes of UTF-8 text, a character cut by that edge left out.
std::string_view CutAtCharacter(std::string_view text, std::size_t most) {
    if (text.size() <= most) return text;
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

}  // namespace

DetectedLayout DetectLayout(std::string_view sample, bool wholeFile, const LayoutChoices& chosen) {
    DetectedLayout found;
    TextLayout& layout = found.layout;
    if (sample.starts_with("\xFF\xFE"sv) || sample.starts_with("\xFE\xFF"sv)) {
        found.failure = Refusal("", "c'est un texte en UTF-16 : enregistrez-le en UTF-8 ou en Windows-1252");
        return found;
    }
    if (sample.starts_with(kByteOrderMark)) {
        layout.byteOrderMark = true;
        sample.remove_prefix(kByteOrderMark.size());
    }
    if (wholeFile && sample.ends_with(kCtrlZ)) sample.remove_suffix(1);
    if (sample.find('\0') != std::string_view::npos) {
        found.failure = Refusal("", "ce n'est pas un fichier texte (il contient des octets nuls)");
        return found;
    }
    if (sample.find_first_not_of(" \t\r\n"sv) == std::string_view::npos) {
        found.failure = Refusal("", "le fichier est vide");
        return found;
    }
    layout.encoding = chosen.encoding.value_or(
        layout.byteOrderMark || LooksUtf8(sample, wholeFile) ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    layout.lineEnd = FindLineEnding(sample);

    std::size_t bestScore = 0;
    for (const char separator : kSeparators) {
        if (chosen.separator && *chosen.separator != separator) continue;
        // This separator's reading: the quoted one when it holds, else the one that splits more
        // records alike.
        SampleReading best;
        CommonCount bestCommon;
        bool bestQuoted = false;
        for (const bool quoted : {true, false}) {
            if (chosen.quoted && *chosen.quoted != quoted) continue;
            SampleReading reading = ReadSample(sample, wholeFile, separator, quoted);
            const CommonCount common = CommonFieldCount(reading.fieldCounts);
            const bool holds = quoted && QuotedReadingHolds(reading, common, sample.size());
            if (holds || (common.fields >= 2 && common.records > bestCommon.records)) {
                best = std::move(reading);
                bestCommon = common;
                bestQuoted = quoted;
            }
            if (holds) break;
        }
        if (bestCommon.fields < 2 || bestCommon.records <= bestScore) continue;
        bestScore = bestCommon.records;
        layout.separator = separator;
        // Quotes that no field starts with change nothing: the layout says there are none.
        layout.quoted = chosen.quoted.value_or(bestQuoted && best.quotesSeen);
        layout.columns = bestCommon.fields;
        layout.header = chosen.header.value_or(LooksLikeHeader(best.records, layout.encoding));
    }
    if (bestScore == 0) {
        found.failure = Refusal("", chosen.separator ? "le séparateur choisi ne partage pas ses lignes en colonnes"
                                                     : "aucun séparateur (point-virgule, barre verticale, tabulation "
                                                       "ou virgule) ne partage ses lignes en colonnes");
    }
    return found;
}

DetectedLayout DetectFileLayout(const std::string& path, const LayoutChoices& chosen) {
    DetectedLayout found;
    std::uint64_t size = 0;
    const int fd = OpenList(path, size, found.failure);
    if (fd < 0) return found;
    std::string sample;
    bool wholeFile = false;
    for (std::size_t want = kLayoutSampleSize;; want *= 2) {
        // One byte past the sample tells whether the file ends with it.
        if (!ReadUpTo(fd, sample, want + 1, wholeFile)) {
            found.failure = SystemFailure(path, errno);
            ::close(fd);
            return found;
        }
        if (wholeFile || want >= RecordReader::kMostRecordBytes || HoldsLineEnds(sample, kFewestSampleLines)) break;
    }
    ::close(fd);
    found = DetectLayout(sample, wholeFile, chosen);
    found.failure.fileName = path;
    return found;
}

struct RecordReader::State {
    explicit State(std::size_t block) : blockBytes(std::max<std::size_t>(block, 1)) {}
    ~State() {
        if (fd >= 0) ::close(fd);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Keeps the bytes not yet split and reads more after them. False on a read error.
    bool ReadMore() {
        if (begin > 0) {
            std::memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            bufferOffset += begin;
            begin = 0;
        }
        // A record longer than the block gets as many bytes again as it holds: it is split again
        // a few times, not once a block.
        const std::size_t want = std::max(blockBytes, end);
        if (buffer.size() < end + want) buffer.resize(end + want);
        const ssize_t n = ReadSome(fd, buffer.data() + end, want);
        if (n < 0) {
            failure = SystemFailure(path, errno);
            return false;
        }
        if (n == 0) atEnd = true;
        end += static_cast<std::size_t>(n);
        total = std::max(total, bufferOffset + end);
        return true;
    }

    // Decodes the fields of a record split from `bytes` where the layout asks it, into `decoded`,
    // sized first for the whole record so that the views made stay where they are.
    void Decode(std::string_view bytes, const RecordSpan& record, std::vector<std::string_view>& fields) {
        bool windows1252 = layout.encoding == TextEncoding::Windows1252;
        const std::string_view content = bytes.substr(0, record.contentEnd);
        readAsWindows1252 = !windows1252 && record.highBytes && !IsUtf8Record(content);
        windows1252 = (windows1252 || readAsWindows1252) && record.highBytes;
        if (!windows1252 && !layout.quoted) return;
        // Each byte from 0x80 up gives three bytes at most; the others one, or none (quotes).
        const std::size_t room = record.contentEnd + (windows1252 ? 2 * CountHigh(content) : 0);
        if (decoded.size() < room) decoded.resize(room);
        char* out = decoded.data();
        for (std::string_view& field : fields) {
            const bool quoted = layout.quoted && field.starts_with('"');
            if (!quoted && !windows1252) continue;
            char* const start = out;
            out = PutField(field, quoted, windows1252, out);
            field = std::string_view(start, static_cast<std::size_t>(out - start));
        }
    }

    const std::size_t blockBytes;
    int fd = -1;
    std::string path;
    TextLayout layout;
    RecordSplitter splitter{';', false};
    std::string buffer;
    std::size_t begin = 0;  // the bytes not yet split: [begin, end)
    std::size_t end = 0;
    std::uint64_t bufferOffset = 0;  // the file offset of buffer[0]
    std::uint64_t total = 0;
    bool atEnd = false;
    bool started = false;  // the byte order mark looked for
    bool readAsWindows1252 = false;
    TextFailure failure;
    std::string decoded;
};

RecordReader::RecordReader(std::size_t blockBytes) : state_(std::make_unique<State>(blockBytes)) {}
RecordReader::~RecordReader() = default;

bool RecordReader::Open(const std::string& path, const TextLayout& layout) {
    state_ = std::make_unique<State>(state_->blockBytes);
    State& s = *state_;
    s.path = path;
    s.layout = layout;
    s.splitter = RecordSplitter(layout.separator, layout.quoted);
    s.fd = OpenList(path, s.total, s.failure);
    if (s.fd < 0) return false;
    ::posix_fadvise(s.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return s.ReadMore();
}

bool RecordReader::Next(std::vector<std::string_view>& fields) {
    State& s = *state_;
    fields.clear();
    s.readAsWindows1252 = false;
    if (s.fd < 0 || s.failure) return false;
    // The byte order mark, looked for once the list's first bytes are there.
    while (!s.started) {
        if (s.end >= kByteOrderMark.size() || s.atEnd) {
            s.started = true;
            if (std::string_view(s.buffer.data(), s.end).starts_with(kByteOrderMark)) s.begin = kByteOrderMark.size();
        } else if (!s.ReadMore()) {
            return false;
        }
    }
    for (;;) {
        std::size_t stop = s.end;
        if (s.atEnd && stop > s.begin && s.buffer[stop - 1] == kCtrlZ) --stop;
        while (s.begin < stop && IsLineEndByte(s.buffer[s.begin])) ++s.begin;
        if (s.begin < stop) {
            const std::string_view bytes(s.buffer.data() + s.begin, stop - s.begin);
            RecordSpan record;
            if (s.splitter.Next(bytes, s.atEnd, kEveryField, fields, record) == Split::Record) {
                s.Decode(bytes, record, fields);
                s.begin += record.next;
                return true;
            }
            if (bytes.size() >= kMostRecordBytes) {
                fields.clear();
                s.failure = Refusal(s.path, "un enregistrement dépasse 64 Mo (des guillemets jamais refermés ?)");
                return false;
            }
        } else if (s.atEnd) {
            s.begin = s.end;  // a Ctrl-Z ending the list, consumed
            return false;
        }
        if (!s.ReadMore()) {
            fields.clear();
            return false;
        }
    }
}

bool RecordReader::ReadAsWindows1252() const { return state_->readAsWindows1252; }
std::uint64_t RecordReader::BytesDone() const { return state_->bufferOffset + state_->begin; }
std::uint64_t RecordReader::TotalBytes() const { return state_->total; }
const TextFailure& RecordReader::Failure() const { return state_->failure; }

bool PreviewFill::Add(const std::vector<std::string_view>& fields) {
    if (preview_.records.size() == count_ || kept_ >= kPreviewBytes) {
        whole_ = false;
        return false;
    }
    std::vector<std::string>& record = preview_.records.emplace_back();
    const std::size_t shown = std::min(fields.size(), kPreviewFields);
    whole_ = whole_ && shown == fields.size();
    record.reserve(shown);
    for (std::size_t k = 0; k < shown; ++k) {
        const std::string_view text = CutAtCharacter(fields[k], kPreviewFieldBytes);
        whole_ = whole_ && text.size() == fields[k].size();
        record.emplace_back(text);
        kept_ += sizeof(std::string) + text.size();
    }
    return true;
}

Preview PreviewFill::Finish(const TextFailure& failure) {
    preview_.failure = failure;
    preview_.wholeFile = whole_ && !failure;
    return std::move(preview_);
}

Preview ReadFirstRecords(const std::string& path, const TextLayout& layout, std::size_t count) {
    RecordReader reader;
    if (!reader.Open(path, layout)) {
        Preview preview;
        preview.failure = reader.Failure();
        return preview;
    }
    PreviewFill fill(count);
    std::vector<std::string_view> fields;
    while (reader.Next(fields) && fill.Add(fields)) {
    }
    return fill.Finish(reader.Failure());
}

}  // namespace talvane
