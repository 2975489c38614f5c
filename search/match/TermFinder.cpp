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

}  // namespace talvane
