#pragma once

#include <cstddef>
#include <string_view>

namespace talvane {

// Finds a term in a large block of text. Two bytes of the term, chosen among its rarest in
// upper-case French labels, are compared at 16 or 32 positions at once; the whole term is
// compared only where both agree, so most of the text is skipped at memory speed even for
// terms made of common letters.
class TermFinder {
public:
    explicit TermFinder(std::string_view term);

    // Position of the first occurrence at or after `from`, or npos. An empty term occurs nowhere.
    std::size_t Find(std::string_view text, std::size_t from) const;
    // Find, with the first `stop` byte at or after `from` ending the text: the position of the first
    // occurrence that comes before it; else the stop byte's position, with `stopped` set; else npos.
    // The same pass over the bytes looks for both. The term must not hold the stop byte.
    std::size_t FindBeforeStop(std::string_view text, std::size_t from, char stop, bool& stopped) const;
    bool Holds(char c) const { return term_.find(c) != std::string_view::npos; }

private:
    std::string_view term_;
    std::size_t rareAt_ = 0;    // position in the term of its rarest byte
    std::size_t secondAt_ = 0;  // position of the next rarest byte, another position when possible
};

}  // namespace talvane
