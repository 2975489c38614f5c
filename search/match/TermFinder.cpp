#include "TermFinder.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TALVANE_X86 1
#endif

namespace talvane {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// How common a byte is in coding-base lines: higher is more common. Upper-case letters follow
// their frequency in French; separators and digits are everywhere in codes and labels.
constexpr std::array<unsigned char, 256> MakeCommonness() {
    std::array<unsigned char, 256> table{};
    const char* byFrequency = "ESAITNRULODCPMVQFBGHJXYZKW";  // most frequent first
    for (int i = 0; byFrequency[i] != '\0'; ++i)
        table[static_cast<unsigned char>(byFrequency[i])] = static_cast<unsigned char>(200 - 6 * i);
    table[' '] = 255;
    table[';'] = 210;
    table[','] = 60;
    table['\''] = 50;
    table['.'] = 70;
    for (int d = '0'; d <= '9'; ++d) table[static_cast<std::size_t>(d)] = 90;
    return table;
}

constexpr std::array<unsigned char, 256> kCommonness = MakeCommonness();

unsigned char Commonness(char c) { return kCommonness[static_cast<unsigned char>(c)]; }

#if TALVANE_X86
// The first of the positions whose bit is set in `mask` where the whole term stands, or npos.
template <class Mask>
inline std::size_t WholeTermAt(Mask mask, const char* at, std::string_view term) {
    for (; mask != 0; mask &= mask - 1) {
        const auto bit = static_cast<std::size_t>(std::countr_zero(mask));
        if (std::memcmp(at + bit, term.data(), term.size()) == 0) return bit;
    }
    return npos;
}

// The positions among the 32 from `at` where both chosen bytes of the term stand, as bits.
__attribute__((target("avx2"))) inline std::uint32_t PairAt(const char* at, __m256i rare, std::size_t rareAt,
                                                            __m256i second, std::size_t secondAt) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + rareAt));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + secondAt));
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, rare), _mm256_cmpeq_epi8(b, second))));
}

__attribute__((target("avx2"))) std::size_t FindAvx2(std::string_view text, std::size_t i, std::string_view term,
                                                     std::size_t rareAt, std::size_t secondAt) {
    const std::size_t m = term.size();
    const char* base = text.data();
    const __m256i rare = _mm256_set1_epi8(term[rareAt]);
    const __m256i second = _mm256_set1_epi8(term[secondAt]);
    // 64 positions a step, one test for both halves: where the chosen bytes are rare, the loop
    // costs its loads and compares, not its branches. Every load stays inside the text.
    for (; i + m + 63 <= text.size(); i += 64) {
        const std::uint32_t low = PairAt(base + i, rare, rareAt, second, secondAt);
        const std::uint32_t high = PairAt(base + i + 32, rare, rareAt, second, secondAt);
        if ((low | high) == 0) continue;
        const std::size_t hit = WholeTermAt((std::uint64_t{high} << 32) | low, base + i, term);
        if (hit != npos) return i + hit;
    }
    for (; i + m + 31 <= text.size(); i += 32) {
        const std::size_t hit = WholeTermAt(PairAt(base + i, rare, rareAt, second, secondAt), base + i, term);
        if (hit != npos) return i + hit;
    }
    return text.find(term, i);
}

// The positions among the 32 from `at` where both chosen bytes of the term stand, and, apart, those
// 32 bytes from `at + rareAt` that are the stop byte.
struct PairsAndStops {
    std::uint32_t pairs;
    std::uint32_t stops;
};

__attribute__((target("avx2"))) inline PairsAndStops PairAndStopAt(const char* at, __m256i rare, std::size_t rareAt,
                                                                   __m256i second, std::size_t secondAt, __m256i stop) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + rareAt));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + secondAt));
    return {static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, rare), _mm256_cmpeq_epi8(b, second)))),
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, stop)))};
}

// The first, in the order of their bits, of a whole term (a pair bit where the term stands) and a
// stop byte (a stop bit, the byte rareAt past the bit's position). A term that stands holds no
// stop byte, so a stop byte before a term's end shows at a lower bit than the term, or in an
// earlier step: the first found is the right answer.
template <class Mask>
inline std::size_t FirstTermOrStop(Mask pairs, Mask stops, const char* at, std::string_view term, std::size_t rareAt,
                                   bool& stopped) {
    for (Mask both = pairs | stops; both != 0; both &= both - 1) {
        const auto bit = static_cast<std::size_t>(std::countr_zero(both));
        if ((stops >> bit) & 1) {
            stopped = true;
            return bit + rareAt;
        }
        if (std::memcmp(at + bit, term.data(), term.size()) == 0) return bit;
    }
    return npos;
}

// The steps of FindAvx2, looking for the stop byte as well; `i` is left where they ended, npos
// returned when they found neither.
__attribute__((target("avx2"))) std::size_t FindBeforeStopAvx2(std::string_view text, std::size_t& i,
                                                               std::string_view term, std::size_t rareAt,
                                                               std::size_t secondAt, char stopByte, bool& stopped) {
    const std::size_t m = term.size();
    const char* base = text.data();
    const __m256i rare = _mm256_set1_epi8(term[rareAt]);
    const __m256i second = _mm256_set1_epi8(term[secondAt]);
    const __m256i stop = _mm256_set1_epi8(stopByte);
    for (; i + m + 63 <= text.size(); i += 64) {
        const PairsAndStops low = PairAndStopAt(base + i, rare, rareAt, second, secondAt, stop);
        const PairsAndStops high = PairAndStopAt(base + i + 32, rare, rareAt, second, secondAt, stop);
        if ((low.pairs | high.pairs | low.stops | high.stops) == 0) continue;
        const std::size_t hit =
            FirstTermOrStop((std::uint64_t{high.pairs} << 32) | low.pairs,
                            (std::uint64_t{high.stops} << 32) | low.stops, base + i, term, rareAt, stopped);
        if (hit != npos) return i + hit;
    }
    for (; i + m + 31 <= text.size(); i += 32) {
        const PairsAndStops step = PairAndStopAt(base + i, rare, rareAt, second, secondAt, stop);
        const std::size_t hit = FirstTermOrStop(step.pairs, step.stops, base + i, term, rareAt, stopped);
        if (hit != npos) return i + hit;
    }
    return npos;
}

std::size_t FindSse2(std::string_view text, std::size_t i, std::string_view term, std::size_t rareAt,
                     std::size_t secondAt) {
    const std::size_t m = term.size();
    const char* base = text.data();
    const __m128i rare = _mm_set1_epi8(term[rareAt]);
    const __m128i second = _mm_set1_epi8(term[secondAt]);
    for (; i + m + 15 <= text.size(); i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + rareAt));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + secondAt));
        const auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, rare), _mm_cmpeq_epi8(b, second))));
        const std::size_t hit = WholeTermAt(mask, base + i, term);
        if (hit != npos) return i + hit;
    }
    return text.find(term, i);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// The first occurrence of `term` at or after `from`, or of the stop byte, plainly; `from` must
// leave room for neither before it to be missed.
std::size_t FindBeforeStopPlainly(std::string_view text, std::size_t from, std::string_view term, char stop,
                                  bool& stopped) {
    const std::size_t hit = text.find(term, from);
    const std::size_t end = hit == npos ? text.size() : hit + term.size();
    const void* stopAt = std::memchr(text.data() + from, stop, end - from);
    if (stopAt == nullptr) return hit;
    stopped = true;
    return static_cast<std::size_t>(static_cast<const char*>(stopAt) - text.data());
}

}  // namespace

TermFinder::TermFinder(std::string_view term) : term_(term) {
    for (std::size_t i = 1; i < term_.size(); ++i) {
        if (Commonness(term_[i]) < Commonness(term_[rareAt_])) rareAt_ = i;
    }
    secondAt_ = rareAt_ == 0 && term_.size() > 1 ? 1 : 0;
    for (std::size_t i = 0; i < term_.size(); ++i) {
        if (i != rareAt_ && Commonness(term_[i]) < Commonness(term_[secondAt_])) secondAt_ = i;
    }
}

std::size_t TermFinder::Find(std::string_view text, std::size_t from) const {
    const std::size_t m = term_.size();
    if (m == 0 || from > text.size() || text.size() - from < m) return npos;
    if (m == 1) {
        const void* hit = std::memchr(text.data() + from, term_[0], text.size() - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
    }
#if TALVANE_X86
    if (kHasAvx2) return FindAvx2(text, from, term_, rareAt_, secondAt_);
    return FindSse2(text, from, term_, rareAt_, secondAt_);
#else
    return text.find(term_, from);
#endif
}

std::size_t TermFinder::FindBeforeStop(std::string_view text, std::size_t from, char stop, bool& stopped) const {
    stopped = false;
    if (from >= text.size()) return npos;
    const std::size_t m = term_.size();
    if (m == 0) {
        const void* stopAt = std::memchr(text.data() + from, stop, text.size() - from);
        if (stopAt == nullptr) return npos;
        stopped = true;
        return static_cast<std::size_t>(static_cast<const char*>(stopAt) - text.data());
    }
#if TALVANE_X86
    if (kHasAvx2 && m > 1) {
        // The steps look for the stop byte rareAt bytes on from each position: the bytes before
        // that are looked at first. No occurrence can end before them.
        const std::size_t lead = std::min(rareAt_, text.size() - from);
        if (const void* stopAt = std::memchr(text.data() + from, stop, lead); stopAt != nullptr) {
            stopped = true;
            return static_cast<std::size_t>(static_cast<const char*>(stopAt) - text.data());
        }
        const std::size_t found = FindBeforeStopAvx2(text, from, term_, rareAt_, secondAt_, stop, stopped);
        if (found != npos) return found;
        // Less than a step is left: from where the steps ended (the bytes from there up to where
        // they looked for the stop byte hold none, and are looked at again).
    }
#endif
    return FindBeforeStopPlainly(text, from, term_, stop, stopped);
}

}  // namespace talvane
