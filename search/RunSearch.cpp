#include "RunSearch.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "CodingBaseReader.h"
#include "TermFinder.h"

namespace talvane {

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string SystemReason(int error) { return std::generic_category().message(error); }

// "OUT.CSV", written through a large buffer. Errors are kept with the system's reason.
class AnswerFile {
public:
    ~AnswerFile() { Close(); }

    bool Create(const char* fileName) {
        fd_ = ::open(fileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ < 0) error_ = SystemReason(errno);
        buffer_.reserve(kBufferSize);
        return fd_ >= 0;
    }

    // The line as read, then CR LF. False once writing has failed.
    bool Append(std::string_view line) {
        if (buffer_.size() + line.size() + 2 > kBufferSize && !Flush()) return false;
        if (line.size() + 2 > kBufferSize) return WriteAll(line) && WriteAll("\r\n");
        buffer_.append(line);
        buffer_.append("\r\n");
        return true;
    }

    // Writes what is left and closes. False when that failed.
    bool Close() {
        if (fd_ < 0) return error_.empty();
        bool ok = Flush();
        if (::close(fd_) != 0 && ok) {
            error_ = SystemReason(errno);
            ok = false;
        }
        fd_ = -1;
        return ok;
    }

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Error() const { return error_; }

private:
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

    bool Flush() {
        const bool ok = WriteAll(buffer_);
        buffer_.clear();
        return ok;
    }

    bool WriteAll(std::string_view data) {
        if (!error_.empty()) return false;
        while (!data.empty()) {
            const ssize_t written = ::write(fd_, data.data(), data.size());
            if (written < 0) {
                if (errno == EINTR) continue;
                error_ = SystemReason(errno);
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    int fd_ = -1;
    std::string buffer_;
    std::string error_;
};

// The progress bar's value for the lines read so far, handed to the sink each time the value
// as shown (0 to 100, more than 100 shows full) changes. Counting in 64 bits keeps
// lines x 100 from overflowing on bases of tens of millions of lines.
class Progress {
public:
    Progress(std::int32_t baseLineCount, ResultSink& sink) : base_(baseLineCount), sink_(sink) {
        sink_.SetProgress(0);
        nextChange_ = NextChange(0);
    }

    // Reports every change up to `lines` read, as a line-by-line scan would.
    void Advance(std::int64_t lines) {
        while (lines >= nextChange_) {
            const std::int64_t value = Value(nextChange_);
            sink_.SetProgress(value);
            nextChange_ = NextChange(std::min<std::int64_t>(value, 100));
        }
    }

private:
    // With a line count of 0 (an empty base selected, then a search over the previous answers,
    // which do have lines) the division means nothing: every line read shows a full bar, the
    // value a line count smaller than the lines read gives too.
    std::int64_t Value(std::int64_t lines) const { return base_ > 0 ? lines * 100 / base_ : 100; }

    // The first line count whose value shows more than `shown`.
    std::int64_t NextChange(std::int64_t shown) const {
        if (shown >= 100) return std::numeric_limits<std::int64_t>::max();
        if (base_ <= 0) return 1;
        return ((shown + 1) * base_ + 99) / 100;
    }

    std::int64_t base_;
    ResultSink& sink_;
    std::int64_t nextChange_;
};

// A line matches when all three terms of the main group occur in it, or else all three of the
// synonym group; an empty term occurs nowhere. Each group's repeated terms (the defaults repeat
// them) are looked for once.
class LineMatcher {
public:
    explicit LineMatcher(const SearchTerms& terms) {
        if (!terms.T1.empty()) main_ = Distinct({&terms.T1, &terms.T2, &terms.T3});
        if (!terms.T4.empty()) synonym_ = Distinct({&terms.T4, &terms.T5, &terms.T6});
    }

    bool Matches(std::string_view line) const { return AllIn(main_, line) || AllIn(synonym_, line); }

private:
    using Group = std::vector<std::string_view>;

    static Group Distinct(std::initializer_list<const std::string*> terms) {
        Group group;
        for (const std::string* term : terms) {
            if (std::find(group.begin(), group.end(), *term) == group.end()) group.emplace_back(*term);
        }
        return group;
    }

    static bool AllIn(const Group& group, std::string_view line) {
        if (group.empty()) return false;
        for (std::string_view term : group) {
            if (term.empty() || line.find(term) == npos) return false;
        }
        return true;
    }

    Group main_;
    Group synonym_;
};

std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

void LowerAsciiInPlace(std::string& text) {
    // Eight bytes at a time: a byte gets bit 0x20 when it lies in 'A'..'Z'.
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        const std::uint64_t low7 = x & ~kHigh;
        const std::uint64_t aboveZ = low7 + kOnes * (0x7F - 'Z');
        const std::uint64_t fromA = low7 + kOnes * (0x80 - 'A');
        const std::uint64_t upper = ~x & (fromA ^ aboveZ) & kHigh;
        x |= upper >> 2;
        std::memcpy(p, &x, 8);
    }
    for (; n > 0; ++p, --n) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
}

SearchTerms SearchTerms::FromFields(const QueryFields& fields) {
    SearchTerms t;
    t.T1 = UpperAscii(fields[0]);
    t.T2 = UpperAscii(fields[1]);
    t.T3 = UpperAscii(fields[2]);
    t.T4 = UpperAscii(fields[3]);
    t.T5 = UpperAscii(fields[4]);
    t.T6 = UpperAscii(fields[5]);
    if (t.T2.empty()) t.T2 = t.T1;
    if (t.T3.empty()) t.T3 = t.T2;
    if (t.T5.empty()) t.T5 = t.T4;
    if (t.T6.empty()) t.T6 = t.T5;
    return t;
}

void SplitLine(std::string_view line, std::string_view& code, std::string_view& label) {
    const std::size_t semicolon = line.find(';');
    if (semicolon == npos) {
        code = {};
        label = line;
    } else {
        code = line.substr(0, semicolon);
        label = line.substr(semicolon + 1);
    }
}

void RunSearch(SearchState& state, const QueryFields& fields, ResultSink& sink) {
    RunSearch(state, fields, sink, CodingBaseReader::kDefaultBufferSize);
}

void RunSearch(SearchState& state, const QueryFields& fields, ResultSink& sink, std::size_t readBufferSize) {
    sink.ClearCounter();

    // The source is opened first: when it cannot be, "OUT.CSV" keeps the previous answers.
    CodingBaseReader reader(readBufferSize);
    const bool sourceOpened = reader.Open(state.CurrentSourceFile);
    const bool storing = state.CurrentSourceFile != kPreviousAnswersFile;
    AnswerFile answers;
    const bool answersOpened = !storing || !sourceOpened || answers.Create(kPreviousAnswersFile);

    sink.ClearRows();
    sink.ResetCurrentCell();
    if (!sourceOpened || !answersOpened) {
        reader.Close();
        sink.CannotOpen();
        return;
    }

    const SearchTerms terms = SearchTerms::FromFields(fields);
    Progress progress(state.BaseLineCount, sink);
    state.LinesRead = 0;
    std::int64_t lines = 0;
    std::int32_t nextRow = 0;

    // Only lines holding the first term of a group can match: look for those terms over
    // whole blocks and examine just the lines they fall in.
    const LineMatcher matcher(terms);
    const TermFinder mainFinder(terms.T1);
    const TermFinder synonymFinder(terms.T4);
    const bool mainActive = !terms.T1.empty();
    const bool synonymActive = !terms.T4.empty();

    // Lines are counted (and the progress moved) before the line itself is looked at.
    auto linesCounted = [&](std::int64_t more) {
        lines += more;
        state.LinesRead = Clamp32(lines);
        progress.Advance(lines);
    };

    std::string label;
    std::string failedFile;
    std::string failure;
    try {
        std::string_view block;
        while (failure.empty() && reader.NextBlock(block)) {
            std::size_t line = 0;    // start of the next line not yet counted
            std::size_t search = 0;  // where the term search goes on
            std::size_t mainHit = 0, synonymHit = 0;
            bool mainKnown = false, synonymKnown = false;
            while (line < block.size()) {
                if (mainActive && (!mainKnown || (mainHit != npos && mainHit < search))) {
                    mainHit = mainFinder.Find(block, search);
                    mainKnown = true;
                }
                if (synonymActive && (!synonymKnown || (synonymHit != npos && synonymHit < search))) {
                    synonymHit = synonymFinder.Find(block, search);
                    synonymKnown = true;
                }
                const std::size_t hit = std::min(mainActive ? mainHit : npos, synonymActive ? synonymHit : npos);
                if (hit == npos) break;

                // The line the hit falls in. A hit on the LF of a CR LF line end is not in a line.
                std::size_t start = line;
                if (const void* cr = ::memrchr(block.data() + line, '\r', hit - line)) {
                    start = static_cast<std::size_t>(static_cast<const char*>(cr) - block.data()) + 1;
                    if (start < block.size() && block[start] == '\n') ++start;
                }
                if (hit < start) {
                    search = start;
                    continue;
                }
                const std::size_t cr = block.find('\r', start);
                const std::size_t end = cr == npos ? block.size() : cr;
                std::size_t after = cr == npos ? block.size() : cr + 1;
                if (after < block.size() && block[after] == '\n') ++after;

                linesCounted(static_cast<std::int64_t>(CountCarriageReturns(block.substr(line, start - line))) + 1);

                const std::string_view text = block.substr(start, end - start);
                if (matcher.Matches(text)) {
                    std::string_view code, rawLabel;
                    SplitLine(text, code, rawLabel);
                    label.assign(rawLabel);
                    LowerAsciiInPlace(label);
                    sink.PutRow(nextRow, code, label);
                    ++nextRow;
                    if (nextRow == kTooManyAnswers) sink.WarnTooMany();
                    if (storing && !answers.Append(text)) {
                        failedFile = kPreviousAnswersFile;
                        failure = answers.Error();
                        break;
                    }
                }
                line = search = after;
            }
            if (failure.empty()) linesCounted(static_cast<std::int64_t>(CountBlockLines(block.substr(line))));
        }
        if (failure.empty() && reader.Failed()) {
            failedFile = state.CurrentSourceFile;
            failure = reader.Error();
        }
    } catch (const std::bad_alloc&) {
        failedFile = state.CurrentSourceFile;
        failure = SystemReason(ENOMEM);
    }

    reader.Close();
    if (failure.empty() && storing && !answers.Close()) {
        failedFile = kPreviousAnswersFile;
        failure = answers.Error();
    }
    answers.Close();

    if (!failure.empty()) {
        // The rows shown so far are not an answer: nothing of this search may be printed as one.
        state.ResultCount = 0;
        sink.ReportIoError(failedFile, failure);
        return;
    }
    state.ResultCount = nextRow;
    sink.Finish(state.ResultCount);
}

}  // namespace talvane
