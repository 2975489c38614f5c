#include "LabelWords.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace talvane::suggest {

namespace {

constexpr std::size_t kVector = 32;

#if defined(__x86_64__)
// Whether each of 32 bytes is a letter, and the bytes raised, by two table look-ups on the
// halves of each byte.
//
// A byte is a letter when the classes its high half allows meet those its low half allows:
//   0x41-0x4F, 0x61-0x6F (high 4, 6): low 1-F         class 0
//   0x50-0x5A, 0x70-0x7A (high 5, 7): low 0-A         class 1
//   Š Œ Ž (high 8): low A, C, E                        class 2
//   š œ ž Ÿ (high 9): low A, C, E, F                   class 3
//   0xC0-0xCF, 0xE0-0xEF (high C, E): any low          class 4
//   0xD0-0xDF, 0xF0-0xFF (high D, F): any low but 7    class 5 (× and ÷ are no letters)
// A letter is raised by taking off what its high half says (a-z and à-þ: 0x20, š œ ž: 0x10),
// but ÿ (0x60 off, to Ÿ) and Ÿ itself (nothing). What other bytes become does not matter: they
// are in no word.
__attribute__((target("avx2"))) std::uint32_t LettersAvx2(const char* in, char* out) {
    const __m256i highClasses = _mm256_setr_epi8(0, 0, 0, 0, 1, 2, 1, 2, 4, 8, 0, 0, 16, 32, 16, 32,  //
                                                 0, 0, 0, 0, 1, 2, 1, 2, 4, 8, 0, 0, 16, 32, 16, 32);
    const __m256i lowClasses = _mm256_setr_epi8(50, 51, 51, 51, 51, 51, 51, 19, 51, 51, 63, 49, 61, 49, 61, 57,  //
                                                50, 51, 51, 51, 51, 51, 51, 19, 51, 51, 63, 49, 61, 49, 61, 57);
    const __m256i highDelta = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0x20, 0x20, 0, 0x10, 0, 0, 0, 0, 0x20, 0x20,  //
                                               0, 0, 0, 0, 0, 0, 0x20, 0x20, 0, 0x10, 0, 0, 0, 0, 0x20, 0x20);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble);
    const __m256i low = _mm256_and_si256(bytes, nibble);
    const __m256i classes =
        _mm256_and_si256(_mm256_shuffle_epi8(highClasses, high), _mm256_shuffle_epi8(lowClasses, low));
    const __m256i none = _mm256_cmpeq_epi8(classes, _mm256_setzero_si256());
    __m256i delta = _mm256_shuffle_epi8(highDelta, high);
    const __m256i smallY = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(0xFF)));
    const __m256i capitalY = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(0x9F)));
    delta = _mm256_blendv_epi8(delta, _mm256_set1_epi8(0x60), smallY);
    delta = _mm256_andnot_si256(capitalY, delta);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_sub_epi8(bytes, delta));
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
}

__attribute__((target("avx2"))) void ReadAvx2(const char* label, std::size_t size, char* raised,
                                              std::uint64_t* letters) {
    auto* masks = reinterpret_cast<char*>(letters);  // the bit of byte i is bit i of the words in memory
    std::size_t at = 0;
    for (; at + kVector <= size; at += kVector) {
        const std::uint32_t mask = LettersAvx2(label + at, raised + at);
        std::memcpy(masks + at / 8, &mask, sizeof mask);
    }
    if (at < size) {
        // The last bytes through a zeroed copy: a zero byte is no letter, and nothing past the
        // label is read.
        char tail[kVector] = {};
        std::memcpy(tail, label + at, size - at);
        const std::uint32_t mask = LettersAvx2(tail, raised + at);
        std::memcpy(masks + at / 8, &mask, sizeof mask);
    }
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

void LabelWords::Read(std::string_view label) {
    size_ = label.size();
    const std::size_t vectors = size_ / kVector + 1;
    if (raised_.size() < (vectors + 1) * kVector) raised_.resize((vectors + 1) * kVector);
    // One word more than the label's bits fill, so that a clear bit follows its last byte.
    letters_.assign(size_ / 64 + 1, 0);
#if defined(__x86_64__)
    if (kHasAvx2 && reading_ == Reading::Fastest) {
        ReadAvx2(label.data(), size_, raised_.data(), letters_.data());
        return;
    }
#endif
    ReadByBytes(reinterpret_cast<const unsigned char*>(label.data()), size_);
}

void LabelWords::ReadByBytes(const unsigned char* label, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        raised_[i] = static_cast<char>(UpperLetter(label[i]));
        if (IsWordLetter(label[i])) letters_[i / 64] |= std::uint64_t{1} << (i % 64);
    }
}

}  // namespace talvane::suggest
