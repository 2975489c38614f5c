/*
 * Boils a word down to letter counts by class and compares two such keys for a bound that the full
 * distance can't fall below. NearestWords makes the typed word's key once, sets it against each
 * stored key through LeastDistance, and runs the costly Distance only where the bound is within
 * its cap. Stored and typed keys must therefore come from the same class mapping, and a bound set
 * too high would silently drop good words.
 */
#include "SpellingFilter.h"

#include <algorithm>

#include "Cp1252.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvane::suggest {

SpellingKey SpellingKeyOf(std::string_view word) {
    SpellingKey key;
    for (const char c : word) {
        const unsigned char folded = cp1252::FoldLetter(static_cast<unsigned char>(c));
        // Skipped before the length is counted too, so COLECYSTECTOMIE and CHOLECYSTECTOMIE get
        // equal keys.
        if (folded == 'H') continue;
        ++key.length;
        // F counts in P's slot (15), so the slots of F and H stay zero, as do 26 to 30.
        const int letterClass = folded >= 'A' && folded <= 'Z' ? (folded == 'F' ? 'P' - 'A' : folded - 'A') : 31;
        ++key.counts[static_cast<std::size_t>(letterClass)];
    }
    return key;
}

namespace {

// What the two bounds are made of: the classes only one word holds, G, and the letters of each
// word in classes the other lacks.
struct Gaps {
    int classesOnlyA = 0;
    int classesOnlyB = 0;
    int counts = 0;  // G
    int lettersOnlyA = 0;
    int lettersOnlyB = 0;
};

Gaps GapsOf(const SpellingKey& a, const SpellingKey& b) {
    Gaps out;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    __m128i classesOnlyA = zero, classesOnlyB = zero, counts = zero, lettersOnlyA = zero, lettersOnlyB = zero;
    for (std::size_t half = 0; half < 32; half += 16) {
        // The aligned load relies on the alignas(16) of SpellingKey::counts.
        const __m128i ca = _mm_load_si128(reinterpret_cast<const __m128i*>(a.counts.data() + half));
        const __m128i cb = _mm_load_si128(reinterpret_cast<const __m128i*>(b.counts.data() + half));
        const __m128i noneA = _mm_cmpeq_epi8(ca, zero);
        const __m128i noneB = _mm_cmpeq_epi8(cb, zero);
        // _mm_sad_epu8 leaves one sum per 8 bytes in each 64-bit half, hence the 64-bit additions
        // and the final `sum` of both halves.
        counts = _mm_add_epi64(counts, _mm_sad_epu8(ca, cb));
        lettersOnlyA = _mm_add_epi64(lettersOnlyA, _mm_sad_epu8(_mm_and_si128(ca, noneB), zero));
        lettersOnlyB = _mm_add_epi64(lettersOnlyB, _mm_sad_epu8(_mm_and_si128(cb, noneA), zero));
        // Masking with 1 turns each 0xFF into 1, so the sum counts classes, not letters.
        classesOnlyA =
            _mm_add_epi64(classesOnlyA, _mm_sad_epu8(_mm_and_si128(_mm_andnot_si128(noneA, noneB), one), zero));
        classesOnlyB =
            _mm_add_epi64(classesOnlyB, _mm_sad_epu8(_mm_and_si128(_mm_andnot_si128(noneB, noneA), one), zero));
    }
    auto sum = [](__m128i v) { return _mm_cvtsi128_si32(v) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(v, v)); };
    out.classesOnlyA = sum(classesOnlyA);
    out.classesOnlyB = sum(classesOnlyB);
    out.counts = sum(counts);
    out.lettersOnlyA = sum(lettersOnlyA);
    out.lettersOnlyB = sum(lettersOnlyB);
#else
    for (std::size_t c = 0; c < 32; ++c) {
        const int ca = a.counts[c], cb = b.counts[c];
        out.counts += ca > cb ? ca - cb : cb - ca;
        if (cb == 0 && ca > 0) {
            ++out.classesOnlyA;
            out.lettersOnlyA += ca;
        }
        if (ca == 0 && cb > 0) {
            ++out.classesOnlyB;
            out.lettersOnlyB += cb;
        }
    }
#endif
    return out;
}

}  // namespace

int LeastDistance(const SpellingKey& a, const SpellingKey& b) {
    const Gaps gaps = GapsOf(a, b);
    const int edits = std::max(gaps.classesOnlyA, gaps.classesOnlyB);
    const int lengthGap =
        a.length > b.length ? static_cast<int>(a.length - b.length) : static_cast<int>(b.length - a.length);
    const int byClasses = 10 * edits + 3 * std::max(0, lengthGap - edits);
    const int alone = std::max(gaps.lettersOnlyA, gaps.lettersOnlyB);
    // AXX against ABB: one class alone on each side gives 10 above, but two letters alone and G =
    // 4 give 20 here.
    return std::max(byClasses, 10 * alone + 3 * std::max(0, gaps.counts - 2 * alone));
}

}  // namespace talvane::suggest
