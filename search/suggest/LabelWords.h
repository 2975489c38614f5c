#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "KeyTable.h"
#include "WordLetters.h"

namespace talvane::suggest {

// The words of a label as a vocabulary keeps them (BaseVocabulary.h): the runs of 2 to
// kLongestWord letters (IsWordLetter), raised to upper case (UpperLetter). The label's letters
// are found and raised 32 bytes at a time where the processor allows, byte by byte elsewhere,
// with the same result.
class LabelWords {
public:
    enum class Reading {
        Fastest,  // by vectors where the processor allows
        ByBytes,  // one byte at a time, as on a processor without them
    };
    explicit LabelWords(Reading reading = Reading::Fastest) : reading_(reading) {}

    // Reads a label; the words handed out before are gone.
    void Read(std::string_view label);

    // Calls take(word, head, hash) for each word of the label read, in order: `word` raised,
    // valid until the next Read, with its KeyHead and its hash (HashBytes).
    template <typename Take>
    void ForEachWord(const Take& take) const;

private:
    void ReadByBytes(const unsigned char* label, std::size_t size);

    Reading reading_;
    std::size_t size_ = 0;
    // The label raised, then at least 32 bytes more, so that its last word may be read eight
    // bytes at a time.
    std::vector<char> raised_;
    // Bit i of letters_[i / 64] tells whether byte i is a letter; at least one clear bit follows
    // the label's last byte.
    std::vector<std::uint64_t> letters_;
};

template <typename Take>
void LabelWords::ForEachWord(const Take& take) const {
    const std::size_t count = letters_.size();
    std::size_t w = 0;
    std::uint64_t bits = count == 0 ? 0 : letters_[0];
    for (;;) {
        while (bits == 0) {
            if (++w >= count) return;
            bits = letters_[w];
        }
        const std::size_t start = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        std::uint64_t gaps = ~letters_[w] & (~std::uint64_t{0} << (start % 64));
        while (gaps == 0) gaps = ~letters_[++w];
        const std::size_t end = w * 64 + static_cast<std::size_t>(std::countr_zero(gaps));
        bits = letters_[w] & (~std::uint64_t{0} << (end % 64));
        const std::size_t length = end - start;
        if (length >= 2 && length <= kLongestWord) {
            const char* word = raised_.data() + start;
            const KeyHead head = HeadPadded(word, length);
            take(std::string_view(word, length), head, HashPadded(word, length, head));
        }
    }
}

}  // namespace talvane::suggest
