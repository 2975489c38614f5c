#include "NearestWords.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <vector>

#include "BaseVocabularyData.h"
#include "Cp1252.h"
#include "SpellingFilter.h"
#include "WordLetters.h"

namespace talvane {

namespace {

constexpr int kEdit = 10;
constexpr int kSlip = 3;    // a doubled or undoubled letter, PH for F, an H
constexpr int kAccent = 2;  // an accented letter for its plain one

// The bytes with their accents taken off, looked up without a call in the distance's loops.
struct FoldTable {
    std::array<unsigned char, 256> folded{};
    FoldTable() {
        for (unsigned b = 0; b < 256; ++b) folded[b] = cp1252::FoldLetter(static_cast<unsigned char>(b));
    }
};
const FoldTable kFold;

// The weighted distance by rows of typed letters, three rows kept (`rows` holds 3 * (m + 1)
// ints): a row and the two before it, for the swaps and PH, which reach two rows back. Stops as
// soon as two rows in a row lie wholly beyond `cap`, each cell counted with the least cost of
// what is left to turn (every step that leaves one more letter on one side than on the other
// costs 3 at least): no way to the end can come back under it, and the result is then some value
// above `cap`.
int Distance(std::string_view typedWord, std::string_view word, int cap, int* rows) {
    const auto* typed = reinterpret_cast<const unsigned char*>(typedWord.data());
    const auto* w = reinterpret_cast<const unsigned char*>(word.data());
    const std::size_t n = typedWord.size(), m = word.size();
    const std::size_t width = m + 1;
    int* twoBack = rows;
    int* back = rows + width;
    int* row = rows + 2 * width;

    // Row 0: the word's letters inserted one after the other.
    back[0] = 0;
    for (std::size_t j = 1; j <= m; ++j) {
        const unsigned char c = w[j - 1];
        const bool cheap = c == 'H' || (n > 0 && typed[0] == c);
        back[j] = back[j - 1] + (cheap ? kSlip : kEdit);
    }
    // The least cost of the rest from cell (i, j): 3 for each letter the rests differ by.
    auto rest = [n, m](std::size_t i, std::size_t j) {
        const auto left = static_cast<std::ptrdiff_t>(n - i) - static_cast<std::ptrdiff_t>(m - j);
        return 3 * static_cast<int>(left < 0 ? -left : left);
    };
    int backMinimum = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const unsigned char t = typed[i - 1];
        const unsigned char tFolded = kFold.folded[t];
        const bool hasNext = i < n;
        const unsigned char next = hasNext ? typed[i] : 0;
        const unsigned char before = i >= 2 ? typed[i - 2] : 0;
        const bool tIsH = t == 'H';
        // Deleting t before word[j] is a slip when t is an H or stands beside the same letter
        // of the word (word[j - 1] or word[j]).
        row[0] = back[0] + ((tIsH || (m > 0 && w[0] == t)) ? kSlip : kEdit);
        int rowMinimum = row[0] + rest(i, 0);
        for (std::size_t j = 1; j <= m; ++j) {
            const unsigned char c = w[j - 1];
            const int substitution = c == t ? 0 : (kFold.folded[c] == tFolded ? kAccent : kEdit);
            const bool cheapDeletion = tIsH || c == t || (j < m && w[j] == t);
            const bool cheapInsertion = c == 'H' || c == t || (hasNext && next == c);
            int best = back[j - 1] + substitution;
            best = std::min(best, back[j] + (cheapDeletion ? kSlip : kEdit));
            best = std::min(best, row[j - 1] + (cheapInsertion ? kSlip : kEdit));
            if (j >= 2) {
                const unsigned char previous = w[j - 2];
                if (i >= 2 && t == previous && before == c && t != c) best = std::min(best, twoBack[j - 2] + kEdit);
                if (t == 'F' && previous == 'P' && c == 'H') best = std::min(best, back[j - 2] + kSlip);
            }
            if (before == 'P' && tIsH && c == 'F') best = std::min(best, twoBack[j - 1] + kSlip);
            row[j] = best;
            rowMinimum = std::min(rowMinimum, best + rest(i, j));
        }
        if (rowMinimum > cap && backMinimum > cap) return rowMinimum;
        backMinimum = rowMinimum;
        int* freed = twoBack;
        twoBack = back;
        back = row;
        row = freed;
    }
    return back[m];
}

int AllowedDistance(std::size_t letters) {
    if (letters <= 5) return 10;
    if (letters <= 9) return 20;
    return 30;
}

}  // namespace

int SpellingDistance(std::string_view typed, std::string_view word) {
    std::vector<int> rows(3 * (word.size() + 1));
    return Distance(typed, word, INT_MAX, rows.data());
}

std::vector<WordCount> NearestWords(const BaseVocabulary& vocabulary, std::string_view typed, std::size_t limit) {
    std::vector<WordCount> out;
    const BaseVocabulary::Data* data = vocabulary.Shared();
    if (data == nullptr || limit == 0 || typed.empty() || typed.size() > suggest::kLongestWord) return out;
    const std::string raised = suggest::UpperWord(typed);
    const int cap = AllowedDistance(raised.size());
    const suggest::SpellingKey typedKey = suggest::SpellingKeyOf(raised);

    struct Near {
        int distance;
        std::size_t index;
    };
    std::vector<Near> near;
    int rows[3 * (suggest::kLongestWord + 1)];
    const auto& keys = data->spellingKeys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (suggest::LeastDistance(keys[i], typedKey) > cap) continue;
        const std::string& word = data->words[i].word;
        if (word == raised) continue;
        const int distance = Distance(raised, word, cap, rows);
        if (distance <= cap) near.push_back({distance, i});
    }
    const std::size_t kept = std::min(limit, near.size());
    std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(kept), near.end(),
                      [&](const Near& a, const Near& b) {
                          if (a.distance != b.distance) return a.distance < b.distance;
                          const std::int64_t ca = data->words[a.index].count, cb = data->words[b.index].count;
                          if (ca != cb) return ca > cb;
                          return a.index < b.index;
                      });
    out.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) out.push_back(data->words[near[i].index]);
    return out;
}

}  // namespace talvane
