#include "DelimitedText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Cp1252.h"
#include "FileIo.h"
#include "HeaderGuess.h"

namespace talvane {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kBlockSize = std::size_t{1} << 20;
// Records enough to judge a layout; more would only cost time.
constexpr std::size_t kSampleRecords = 2000;
constexpr std::array<char, 4> kSeparators = {';', '|', '\t', ','};

// A field within the bytes of a record; `quoted` when it starts with '"' (which `start` is past).
struct FieldSpan {
    std::size_t start;
    std::size_t end;
    bool quoted;
};

enum class Split { Record, NeedMore };

// The first byte of the layout's line end, and whether an LF must follow it.
struct LineEndBytes {
    char first;
    bool lfFollows;
};
LineEndBytes BytesOf(LineEnding lineEnd) {
    switch (lineEnd) {
        case LineEnding::CrLf:
            return {'\r', true};
        case LineEnding::Lf:
            return {'\n', false};
        case LineEnding::Cr:
            break;
    }
    return {'\r', false};
}

// Splits the record that starts at the front of `bytes`: its fields, and where the next record
// starts. NeedMore when the record may go on past the bytes given and `atEnd` does not say that
// the file ends there.
Split SplitRecord(std::string_view bytes, bool atEnd, const TextLayout& layout, std::vector<FieldSpan>& fields,
                  std::size_t& next) {
    fields.clear();
    const LineEndBytes lineEnd = BytesOf(layout.lineEnd);
    const std::size_t size = bytes.size();
    constexpr std::size_t kUnknown = std::string_view::npos;
    std::size_t lineEndAt = kUnknown;
    std::size_t i = 0;
    for (;;) {
        std::size_t start = i;
        bool quoted = false;
        if (layout.quoted && i < size && bytes[i] == '"') {
            quoted = true;
            start = i + 1;
            std::size_t j = i + 1;
            for (;;) {
                const std::size_t quote = bytes.find('"', j);
                if (quote == std::string_view::npos) {
                    if (!atEnd) return Split::NeedMore;
                    // A quote never closed: the field runs to the end of the file.
                    fields.push_back({start, size, true});
                    next = size;
                    return Split::Record;
                }
                // A quote last in the bytes given may be the first of "": the field then ends
                // with the bytes, and more are read before it is taken.
                if (quote + 1 < size && bytes[quote + 1] == '"') {
                    j = quote + 2;
                    continue;
                }
                i = quote + 1;
                break;
            }
        }
        for (;;) {
            // The next line-end byte, found once for every field of the record.
            if (lineEndAt == kUnknown || lineEndAt < i) {
                const void* found = std::memchr(bytes.data() + i, lineEnd.first, size - i);
                lineEndAt =
                    found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) : size;
            }
            const void* separator = std::memchr(bytes.data() + i, layout.separator, lineEndAt - i);
            if (separator != nullptr) {
                const auto at = static_cast<std::size_t>(static_cast<const char*>(separator) - bytes.data());
                fields.push_back({start, at, quoted});
                i = at + 1;
                break;
            }
            if (lineEndAt == size) {
                if (!atEnd) return Split::NeedMore;
                fields.push_back({start, size, quoted});
                next = size;
                return Split::Record;
            }
            // A CR without its LF is content; a CR last in the bytes given is looked at again
            // once more bytes are there.
            if (lineEnd.lfFollows && (lineEndAt + 1 == size || bytes[lineEndAt + 1] != '\n')) {
                if (lineEndAt + 1 == size && !atEnd) return Split::NeedMore;
                i = lineEndAt + 1;
                continue;
            }
            // Records ended by LF alone: a CR before it is still part of the line end.
            const bool crBefore = layout.lineEnd == LineEnding::Lf && lineEndAt > start && bytes[lineEndAt - 1] == '\r';
            fields.push_back({start, crBefore ? lineEndAt - 1 : lineEndAt, quoted});
            next = lineEndAt + (lineEnd.lfFollows ? 2 : 1);
            return Split::Record;
        }
    }
}

// A quoted field's bytes without its quotes: "" is one '"', a lone '"' closes the quotes, after
// which every byte is kept as it is.
void AppendUnquoted(std::string_view raw, std::string& out) {
    bool inQuotes = true;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (inQuotes && c == '"') {
            if (i + 1 < raw.size() && raw[i + 1] == '"') {
                out.push_back('"');
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        out.push_back(c);
    }
}

void AppendUtf8(std::string_view bytes, TextEncoding encoding, std::string& out) {
    if (encoding == TextEncoding::Utf8) {
        out.append(bytes);
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + bytes.size() * 3);
    char* end = cp1252::ToUtf8(bytes, out.data() + at);
    out.resize(static_cast<std::size_t>(end - out.data()));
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
    return cp1252::IsUtf8(sample);
}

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

// The records of the sample split with a layout, as text; blank lines left out.
std::vector<std::vector<std::string_view>> SampleRecords(std::string_view sample, bool wholeFile,
                                                         const TextLayout& layout, bool* quotesSeen = nullptr) {
    std::vector<std::vector<std::string_view>> records;
    std::vector<FieldSpan> spans;
    while (!sample.empty() && records.size() < kSampleRecords) {
        std::size_t next = 0;
        if (SplitRecord(sample, wholeFile, layout, spans, next) == Split::NeedMore) break;
        if (spans.size() > 1 || spans[0].end > spans[0].start || spans[0].quoted) {
            std::vector<std::string_view>& fields = records.emplace_back();
            for (const FieldSpan& span : spans) {
                fields.push_back(sample.substr(span.start, span.end - span.start));
                if (span.quoted && quotesSeen != nullptr) *quotesSeen = true;
            }
        }
        sample.remove_prefix(next);
    }
    return records;
}

// The number of fields most records have, and how many have it.
std::pair<std::size_t, std::size_t> CommonFieldCount(const std::vector<std::vector<std::string_view>>& records) {
    std::map<std::size_t, std::size_t> counts;
    for (const auto& record : records) ++counts[record.size()];
    std::pair<std::size_t, std::size_t> best{0, 0};
    for (const auto& [fields, records_] : counts)
        if (records_ > best.second) best = {fields, records_};
    return best;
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
    layout.lineEnd = chosen.lineEnd.value_or(FindLineEnding(sample));

    std::size_t bestScore = 0;
    for (const char separator : kSeparators) {
        if (chosen.separator && *chosen.separator != separator) continue;
        for (const bool quoted : {true, false}) {
            if (chosen.quoted && *chosen.quoted != quoted) continue;
            TextLayout candidate = layout;
            candidate.separator = separator;
            candidate.quoted = quoted;
            bool quotesSeen = false;
            const auto records = SampleRecords(sample, wholeFile, candidate, &quotesSeen);
            const auto [fields, score] = CommonFieldCount(records);
            if (fields < 2 || score <= bestScore) continue;
            bestScore = score;
            layout.separator = separator;
            // Quotes that no field starts with change nothing: the layout says there are none.
            layout.quoted = chosen.quoted.value_or(quoted && quotesSeen);
            layout.columns = fields;
            layout.header = chosen.header.value_or(LooksLikeHeader(records, layout.encoding));
        }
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
    std::string sample(static_cast<std::size_t>(std::min<std::uint64_t>(size, kLayoutSampleSize)), '\0');
    std::size_t got = 0;
    while (got < sample.size()) {
        const ssize_t n = ReadSome(fd, sample.data() + got, sample.size() - got);
        if (n < 0) {
            found.failure = SystemFailure(path, errno);
            ::close(fd);
            return found;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    sample.resize(got);
    found = DetectLayout(sample, got == size, chosen);
    found.failure.fileName = path;
    return found;
}

struct RecordReader::State {
    int fd = -1;
    std::string path;
    TextLayout layout;
    std::string buffer;
    std::size_t begin = 0;  // the bytes not yet split: [begin, end)
    std::size_t end = 0;
    std::uint64_t bufferOffset = 0;  // the file offset of buffer[0]
    std::uint64_t total = 0;
    bool atEnd = false;
    bool started = false;
    TextFailure failure;
    std::vector<FieldSpan> spans;
    std::string decoded;
    std::vector<std::size_t> decodedEnds;

    ~State() {
        if (fd >= 0) ::close(fd);
    }

    // Keeps the bytes not yet split and reads more after them. False on a read error.
    bool ReadMore() {
        if (begin > 0) {
            std::memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            bufferOffset += begin;
            begin = 0;
        }
        if (buffer.size() < end + kBlockSize) buffer.resize(end + kBlockSize);
        const ssize_t n = ReadSome(fd, buffer.data() + end, buffer.size() - end);
        if (n < 0) {
            failure = SystemFailure(path, errno);
            return false;
        }
        if (n == 0) atEnd = true;
        end += static_cast<std::size_t>(n);
        if (!started && (end >= kByteOrderMark.size() || atEnd)) {
            started = true;
            if (std::string_view(buffer.data(), end).starts_with(kByteOrderMark)) begin = kByteOrderMark.size();
        }
        return true;
    }
};

RecordReader::RecordReader() : state_(std::make_unique<State>()) {}
RecordReader::~RecordReader() = default;

bool RecordReader::Open(const std::string& path, const TextLayout& layout) {
    state_ = std::make_unique<State>();
    state_->path = path;
    state_->layout = layout;
    state_->fd = OpenList(path, state_->total, state_->failure);
    if (state_->fd < 0) return false;
    ::posix_fadvise(state_->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return state_->ReadMore();
}

bool RecordReader::Next(std::vector<std::string_view>& fields) {
    State& s = *state_;
    fields.clear();
    if (s.fd < 0 || s.failure) return false;
    for (;;) {
        if (s.begin == s.end && s.atEnd) return false;
        const std::string_view bytes(s.buffer.data() + s.begin, s.end - s.begin);
        std::size_t next = 0;
        if (SplitRecord(bytes, s.atEnd, s.layout, s.spans, next) == Split::Record) {
            s.decoded.clear();
            s.decodedEnds.clear();
            const bool direct = s.layout.encoding == TextEncoding::Utf8;
            for (const FieldSpan& span : s.spans) {
                const std::string_view raw = bytes.substr(span.start, span.end - span.start);
                if (direct && !span.quoted) continue;
                if (span.quoted) {
                    std::string unquoted;
                    AppendUnquoted(raw, unquoted);
                    AppendUtf8(unquoted, s.layout.encoding, s.decoded);
                } else {
                    AppendUtf8(raw, s.layout.encoding, s.decoded);
                }
                s.decodedEnds.push_back(s.decoded.size());
            }
            // Views made once every field is decoded: the decoded bytes no longer move.
            std::size_t decodedAt = 0, k = 0;
            for (const FieldSpan& span : s.spans) {
                if (direct && !span.quoted) {
                    fields.push_back(bytes.substr(span.start, span.end - span.start));
                    continue;
                }
                fields.emplace_back(s.decoded.data() + decodedAt, s.decodedEnds[k] - decodedAt);
                decodedAt = s.decodedEnds[k++];
            }
            s.begin += next;
            return true;
        }
        if (s.end - s.begin >= kMostRecordBytes) {
            s.failure = Refusal(s.path, "un enregistrement dépasse 64 Mo (des guillemets jamais refermés ?)");
            return false;
        }
        if (!s.ReadMore()) return false;
    }
}

std::uint64_t RecordReader::BytesDone() const { return state_->bufferOffset + state_->begin; }
std::uint64_t RecordReader::TotalBytes() const { return state_->total; }
const TextFailure& RecordReader::Failure() const { return state_->failure; }

Preview ReadFirstRecords(const std::string& path, const TextLayout& layout, std::size_t count) {
    Preview preview;
    RecordReader reader;
    if (!reader.Open(path, layout)) {
        preview.failure = reader.Failure();
        return preview;
    }
    std::vector<std::string_view> fields;
    bool more = false;
    while (reader.Next(fields)) {
        if (preview.records.size() == count) {
            more = true;
            break;
        }
        preview.records.emplace_back(fields.begin(), fields.end());
    }
    preview.failure = reader.Failure();
    preview.wholeFile = !more && !preview.failure;
    return preview;
}

}  // namespace talvane
