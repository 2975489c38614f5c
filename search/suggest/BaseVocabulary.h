#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvane {

// One word of a base's labels and the number of times it stands there.
struct WordCount {
    std::string word;  // Windows-1252, upper case (accented letters raised too)
    std::int64_t count = 0;
};

// Bytes a vocabulary holds (a code, a label): a view that stays valid as long as the vocabulary
// (or a copy of it) does, read as a std::string_view, and copied where a std::string is asked
// for.
class HeldText : public std::string_view {
public:
    HeldText() = default;
    explicit HeldText(std::string_view text) : std::string_view(text) {}

    // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions): held bytes stand where a string is asked
    // for
    operator std::string() const { return {data(), size()}; }
    friend std::string operator+(const HeldText& text, std::string_view more) {
        std::string out(text);
        out += more;
        return out;
    }
    friend std::string operator+(std::string text, const HeldText& more) {
        text += more;
        return text;
    }
};

// One code of a base and its label, as the line holds them (the label not lowered).
struct CodeLabel {
    HeldText code;
    HeldText label;
};

// What the suggestions know of a base: the words of its labels with their counts, and its codes.
// Built once when a base is chosen and kept while the base stays as it is on disk; it answers
// without reading the base again.
//
// A word is a run of letters (a-z, A-Z and the accented letters of Windows-1252), raised to upper
// case; every other byte (space, digit, apostrophe, hyphen, punctuation, NUL) ends it. Words of
// one letter are not kept, nor runs of more than 64 letters (no word a user types). The code is
// the line's text before its first ';', trimmed; lines without ';' or with an empty code give
// words but no code. Lines follow the bases' line rules.
class BaseVocabulary {
public:
    BaseVocabulary() = default;

    // From a base's whole content (Windows-1252 lines).
    static BaseVocabulary FromContent(std::string_view content);
    // From a base on disk; std::nullopt, with `reason` in French naming the file, when it cannot
    // be read whole.
    static std::optional<BaseVocabulary> FromFile(const std::string& fileName, std::string& reason);

    bool Empty() const;

    // The words, in byte order of the word.
    std::span<const WordCount> Words() const;
    // The count of a whole word (upper case); 0 when the base does not hold it.
    std::int64_t CountOf(std::string_view word) const;
    // Whether `fragment` (upper case, Windows-1252) stands inside some word of the base: a term
    // that is part of a word is no misspelling.
    bool InsideSomeWord(std::string_view fragment) const;
    // The words that start with `prefix` (upper case), most frequent first, then in byte order;
    // at most `limit`.
    std::vector<WordCount> WordsStartingWith(std::string_view prefix, std::size_t limit) const;

    // The codes, in the base's order, each once (the first line of a code gives its label).
    std::span<const CodeLabel> Codes() const;
    // The entry of a code exactly as the base writes it; nullptr when the base has no such code.
    const CodeLabel* FindCode(std::string_view code) const;
    // Whether most of the base's codes that are longer than three characters write a dot after
    // their category (S72.0) rather than none (S720).
    bool WritesCodesWithDot() const;
    // Whether some word of the base holds an accented letter: a base written without accents
    // (the published lists' usual form) is offered words without them.
    bool WritesAccents() const;

    // Bytes held, for the benchmark's figures.
    std::size_t MemoryBytes() const;

    // The look-up structures the suggestions share (BaseVocabularyData.h); null when empty.
    struct Data;
    const Data* Shared() const { return data_.get(); }

private:
    std::shared_ptr<const Data> data_;
};

}  // namespace talvane
