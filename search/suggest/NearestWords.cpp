#include "NearestWords.h"

#include <algorithm>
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

int SubstitutionCost(char a, char b) {
    if (a == b) return 0;
    const auto fa = cp1252::FoldLetter(static_cast<unsigned char>(a));
    const auto fb = cp1252::FoldLetter(static_cast<unsigned char>(b));
    return fa == fb ? kAccent : kEdit;
}

// The weighted distance by rows of typed letters, three rows kept (`rows` holds 3 * (m + 1)
// ints): a row and the two before it, for the swaps and PH, which reach two rows back. Stops as
// soon as two rows in a row lie wholly beyond `cap`: no later cell can come back under it, and
// the result is then some value above `cap`.
int Distance(std::string_view typed, std::string_view word, int cap, int* rows) {
    const std::size_t n = typed.size(), m = word.size();
    const std::size_t width = m + 1;
    int* twoBack = rows;
    int* back = rows + width;
    int* row = rows + 2 * width;

    // Row 0: the word's letters inserted one after the other.
    back[0] = 0;
    for (std::size_t j = 1; j <= m; ++j) {
        const char c = word[j - 1];
        const bool cheap = c == 'H' || (n > 0 && typed[0] == c);
        back[j] = back[j - 1] + (cheap ? kSlip : kEdit);
    }
    int backMinimum = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const char t = typed[i - 1];
        // Deleting typed[i - 1] before word[j]: a slip when it is an H or stands beside the same
        // letter of the word (word[j - 1] or word[j]).
        auto deletion = [&](std::size_t j) {
            const bool cheap = t == 'H' || (j >= 1 && word[j - 1] == t) || (j < m && word[j] == t);
            return cheap ? kSlip : kEdit;
        };
        row[0] = back[0] + deletion(0);
        int rowMinimum = row[0];
        for (std::size_t j = 1; j <= m; ++j) {
            const char w = word[j - 1];
            const bool cheapInsertion = w == 'H' || t == w || (i < n && typed[i] == w);
            int best = back[j - 1] + SubstitutionCost(t, w);
            best = std::min(best, back[j] + deletion(j));
            best = std::min(best, row[j - 1] + (cheapInsertion ? kSlip : kEdit));
            if (i >= 2 && j >= 2 && t == word[j - 2] && typed[i - 2] == w && t != w)
                best = std::min(best, twoBack[j - 2] + kEdit);
            if (i >= 2 && typed[i - 2] == 'P' && t == 'H' && w == 'F') best = std::min(best, twoBack[j - 1] + kSlip);
            if (j >= 2 && t == 'F' && word[j - 2] == 'P' && w == 'H') best = std::min(best, back[j - 2] + kSlip);
            row[j] = best;
            rowMinimum = std::min(rowMinimum, best);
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
    const std::uint32_t letters = suggest::SpellingLetterSet(raised);
    const auto length = static_cast<int>(raised.size());

    struct Near {
        int distance;
        std::size_t index;
    };
    std::vector<Near> near;
    int rows[3 * (suggest::kLongestWord + 1)];
    const auto& keys = data->spellingKeys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Each letter more or fewer costs a slip at least; a letter of one word the other
        // lacks costs an edit.
        if (kSlip * std::abs(static_cast<int>(keys[i].length) - length) > cap) continue;
        if (suggest::LeastDistanceForSets(keys[i].letters, letters) > cap) continue;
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
