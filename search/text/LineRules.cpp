/*
 * Finds, skips and counts line ends in a text held in memory or handed over in pieces. The
 * searches look for the CR alone, and SkipLineEnd then takes in an LF right after it, so counting
 * CRs is enough to count line ends. Long texts are counted with AVX2, then SSE2, then byte by
 * byte, each step taking what the one before left. LineHolding and CountLines combine the searches
 * with the count, while LineCounter carries from one Add to the next what a cut inside a line or a
 * CR LF requires.
 */
#include "LineRules.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace talvane::lines {

namespace {

constexpr char kLineEnd = '\r';
constexpr char kLfAfterLineEnd = '\n';

// Turns a memchr or memrchr result into a position counted from `base`, whatever point the search
// began at.
std::size_t Offset(const void* hit, const char* base) {
    return hit == nullptr ? npos : static_cast<std::size_t>(static_cast<const char*>(hit) - base);
}

#if defined(__x86_64__)
// Counts line ends over whole rounds of 32 bytes, leaving p and n on what is left. With
// kStopAtEndOfContent, stops (p at the start of the rounds that hold it) as soon as a Ctrl-Z shows.
// Byte counters overflow after 255 rounds: they are summed up before that.
template <bool kStopAtEndOfContent>
__attribute__((target("avx2"))) std::size_t CountLineEndsAvx2(const char*& p, std::size_t& n) {
    const __m256i cr = _mm256_set1_epi8(kLineEnd);
    const __m256i stop = _mm256_set1_epi8(kEndOfContent);
    const __m256i zero = _mm256_setzero_si256();
    std::size_t count = 0;
    while (n >= 32) {
        // A counter byte gains at most 1 a round, so 255 rounds (8160 bytes) can fill it but not
        // wrap it.
        const std::size_t rounds = std::min<std::size_t>(n / 32, 255);
        __m256i acc = zero;
        __m256i stops = zero;
        const char* q = p;
        for (std::size_t i = 0; i < rounds; ++i) {
            const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
            // An equal byte compares to 0xFF, that is -1, so subtracting the mask adds 1 to its
            // counter.
            acc = _mm256_sub_epi8(acc, _mm256_cmpeq_epi8(chunk, cr));
            if constexpr (kStopAtEndOfContent) stops = _mm256_or_si256(stops, _mm256_cmpeq_epi8(chunk, stop));
            q += 32;
        }
        // Leaves before the batch is added to `count` and before p moves: the caller goes through
        // it again from p, and no line end is counted twice.
        if (kStopAtEndOfContent && !_mm256_testz_si256(stops, stops)) break;
        const __m256i sums = _mm256_sad_epu8(acc, zero);
        count += static_cast<std::size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                          _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
        p = q;
        n -= rounds * 32;
    }
    return count;
}

// Asked of the processor at start-up, because the function above is compiled for AVX2 whatever the
// machine and must not run on one without it.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

std::size_t FindEndOfContent(std::string_view bytes) {
    return Offset(std::memchr(bytes.data(), kEndOfContent, bytes.size()), bytes.data());
}

std::size_t FindLineEnd(std::string_view text, std::size_t from) {
    // Also keeps the unsigned `text.size() - from` below from wrapping.
    if (from >= text.size()) return npos;
    return Offset(std::memchr(text.data() + from, kLineEnd, text.size() - from), text.data());
}

std::size_t FindLastLineEnd(std::string_view text) {
    return Offset(::memrchr(text.data(), kLineEnd, text.size()), text.data());
}

std::size_t SkipLineEnd(std::string_view text, std::size_t end, bool* lfMayFollow) {
    std::size_t next = end + 1;
    if (lfMayFollow != nullptr) *lfMayFollow = next >= text.size();
    if (next < text.size() && text[next] == kLfAfterLineEnd) ++next;
    return next;
}

std::size_t SkipContinuedLineEnd(std::string_view text) {
    return !text.empty() && text.front() == kLfAfterLineEnd ? 1 : 0;
}

LineAround LineHolding(std::string_view block, std::size_t floor, std::size_t at) {
    LineAround line{floor, npos, 0};
    // Near the floor (the answers of a common term lie a line or two apart), walking the line ends
    // forward finds the start, the end and the count at once.
    constexpr std::size_t kNear = 512;
    // Needs floor <= at, since the difference is unsigned.
    if (at - floor < kNear) {
        for (;;) {
            const std::size_t end = FindLineEnd(block, line.start);
            // In "A\r\nB\r\n" with floor 0 and `at` 3, the line end at 1 is passed, start becomes
            // 3 and the next line end, at 4, gives {3, 4, 1}. With `at` 2, the LF, the result is
            // the same, through the branch below.
            if (end == npos || end >= at) {
                line.end = end == npos ? block.size() : end;
                return line;
            }
            ++line.lineEndsBefore;
            line.start = SkipLineEnd(block, end);
            if (line.start > at) {  // `at` is the LF of this line end
                line.end = FindLineEnd(block, line.start);
                if (line.end == npos) line.end = block.size();
                return line;
            }
        }
    }
    // Far from it: back from `at` to the line's start, then the line ends in between, counted
    // a vector at a time.
    const void* previous = ::memrchr(block.data() + floor, kLineEnd, at - floor);
    if (previous != nullptr) line.start = SkipLineEnd(block, Offset(previous, block.data()));
    line.lineEndsBefore = CountLineEnds(block.substr(floor, line.start - floor));
    // No CR lies between the start and `at`, so that stretch is skipped. When `at` is the LF of a
    // line end, the start is at + 1 and the search begins there.
    const std::size_t end = FindLineEnd(block, std::max(at, line.start));
    line.end = end == npos ? block.size() : end;
    return line;
}

std::size_t CountLineEnds(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    std::size_t count = 0;
    if (n < 256) {  // a line or two between answers: found one by one
        const char* end = p + n;
        while (const void* hit = std::memchr(p, kLineEnd, static_cast<std::size_t>(end - p))) {
            ++count;
            p = static_cast<const char*>(hit) + 1;
        }
        return count;
    }
#if defined(__x86_64__)
    if (kHasAvx2) count += CountLineEndsAvx2<false>(p, n);
#endif
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(kLineEnd);
    const __m128i zero = _mm_setzero_si128();
    while (n >= 16) {
        const std::size_t rounds = std::min<std::size_t>(n / 16, 255);
        __m128i acc = zero;
        for (std::size_t i = 0; i < rounds; ++i) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(chunk, cr));
            p += 16;
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
        n -= rounds * 16;
    }
#endif
    count += static_cast<std::size_t>(std::count(p, p + n, kLineEnd));
    return count;
}

std::size_t CountLineEndsUpToEndOfContent(std::string_view text, std::size_t& endOfContent) {
    const char* p = text.data();
    std::size_t n = text.size();
    std::size_t count = 0;
#if defined(__x86_64__)
    if (kHasAvx2) count += CountLineEndsAvx2<true>(p, n);
#endif
    const std::string_view rest(p, n);
    const std::size_t stop = FindEndOfContent(rest);
    // `stop` counts from where the vector pass left p, so the bytes already passed are added back.
    endOfContent = stop == npos ? npos : static_cast<std::size_t>(p - text.data()) + stop;
    return count + CountLineEnds(rest.substr(0, stop));
}

std::size_t CountLines(std::string_view block) {
    // In "A\rB" the last CR is at 1 and the position after it, 2, is below the size 3, which gives
    // 1 + 1 lines; "A\r\n" gives 1 + 0.
    const std::size_t last = FindLastLineEnd(block);
    if (last == npos) return block.empty() ? 0 : 1;
    // A last line without a line end counts too.
    return CountLineEnds(block) + (SkipLineEnd(block, last) < block.size() ? 1 : 0);
}

bool EndsInsideALine(std::string_view content) {
    if (content.empty() || content.back() == kLineEnd) return false;
    // "A\r\n" is closed, but "A\n" is not: an LF without its CR is ordinary content.
    return !(content.back() == kLfAfterLineEnd && content.size() >= 2 && content[content.size() - 2] == kLineEnd);
}

bool HoldsLf(std::string_view text) { return std::memchr(text.data(), kLfAfterLineEnd, text.size()) != nullptr; }

bool LineCounter::Add(std::string_view piece) {
    if (ended_) return false;
    // "A\r" followed by "\nB" holds one line end and two lines. The LF is dropped here, or it
    // would pass for the content of a new line.
    if (lfMayFollow_) {
        piece.remove_prefix(SkipContinuedLineEnd(piece));
        lfMayFollow_ = false;
    }
    std::size_t stop = npos;
    const std::size_t ends = CountLineEndsUpToEndOfContent(piece, stop);
    if (stop != npos) {
        piece = piece.substr(0, stop);
        ended_ = true;
    }
    // partialLine_ keeps its value, so a line begun in an earlier piece still counts when this one
    // starts with a Ctrl-Z.
    if (piece.empty()) return !ended_;
    if (ends == 0) {
        partialLine_ = true;
        // Worth searching only while no line end has been met, as OnlyForeignLineEnds requires
        // both conditions.
        if (lineEnds_ == 0 && !sawLf_) sawLf_ = HoldsLf(piece);
        return !ended_;
    }
    lineEnds_ += static_cast<std::int64_t>(ends);
    partialLine_ = SkipLineEnd(piece, FindLastLineEnd(piece), &lfMayFollow_) < piece.size();
    return !ended_;
}

}  // namespace talvane::lines
