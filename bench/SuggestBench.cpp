/*
 * Times the steps behind suggestions inside one process: building a vocabulary from a base file,
 * then nearest-word, prefix and code-family calls on it. RunSuggestionRows writes the two base
 * files if they are absent, reads them through, has BuildRow load each in turn, and times the
 * calls on the vocabulary that the last build left behind. That one shared object makes the order
 * of the two builds matter. The random generators have fixed seeds, so the same inputs come back
 * from one run to the next.
 */
#include "SuggestBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BaseVocabulary.h"
#include "CodeFamily.h"
#include "NearestWords.h"
#include "PeakMemory.h"
#include "Process.h"
#include "Stats.h"
#include "SyntheticBase.h"

namespace talvane::bench {

namespace {

// The printed row titles spell this count out as text, so a change here has to be made there too.
constexpr int kWordyLines = 50'000;
constexpr int kDistinctWords = 12'000;
// Calls timed together, so that the clock's own cost does not count.
constexpr int kCallsPerSample = 1000;

// Joins 2 to 5 syllables a word, so a word has at most 20 letters. The caller's generator is
// advanced, and what it draws next depends on how many words were made here.
std::vector<std::string> MadeUpWords(std::mt19937& random) {
    static const char* const kSyllables[] = {"BA",  "CO",  "DI",  "FE",   "GA",  "LO",  "MU",  "NE",   "PA",  "RI",
                                             "SE",  "TO",  "VU",  "CHO",  "PHA", "TRI", "STO", "GRA",  "PLE", "BRO",
                                             "QUE", "LAR", "MEN", "TION", "ITE", "OSE", "AL",  "IQUE", "ECT"};
    constexpr std::size_t kCount = sizeof(kSyllables) / sizeof(kSyllables[0]);
    std::vector<std::string> words;
    words.reserve(kDistinctWords);
    while (words.size() < kDistinctWords) {
        std::string word;
        const std::size_t syllables = 2 + random() % 4;
        for (std::size_t s = 0; s < syllables; ++s) word += kSyllables[random() % kCount];
        words.push_back(word);
    }
    return words;
}

// A word as a user may mistype it: one letter changed, doubled, dropped, or two swapped.
std::string Mistyped(std::string word, std::mt19937& random) {
    // The word must not be empty, as the remainder by its size would then divide by zero.
    const std::size_t at = random() % word.size();
    switch (random() % 4) {
        case 0:
            word[at] = static_cast<char>('A' + random() % 26);
            break;
        case 1:
            word.insert(at, 1, word[at]);
            break;
        case 2:
            word.erase(at, 1);
            break;
        default:
            // The last letter has no right neighbour to swap with; the word then stays as it was.
            if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
            break;
    }
    return word;
}

// Passes the indices 0 to 999 to the call, so any inputs it looks up must hold at least
// kCallsPerSample entries.
double MicrosecondsPerCall(const std::function<void(int)>& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerSample; ++i) call(i);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
           kCallsPerSample;
}

// Builds the vocabulary afresh on each run and leaves the last one in `kept` for the caller. The
// time shown is the median, the memory growth the largest of the runs.
void BuildRow(const std::string& base, const char* what, int runs, BaseVocabulary& kept) {
    std::vector<double> ms;
    double peakGrowth = 0;
    for (int i = 0; i < runs; ++i) {
        // Drops the previous vocabulary before the peak is reset; otherwise its memory would be
        // part of the starting level and hide some of the new build's growth.
        kept = BaseVocabulary();
        ResetPeak();
        const double before = PeakMiB();
        std::string reason;
        const auto start = std::chrono::steady_clock::now();
        std::optional<BaseVocabulary> built = BaseVocabulary::FromFile(base, reason);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!built) {
            std::fprintf(stderr, "%s\n", reason.c_str());
            std::exit(1);
        }
        peakGrowth = std::max(peakGrowth, PeakMiB() - before);
        kept = std::move(*built);
    }
    std::printf("%-48s %10.2f ms  held %6.1f MiB  peak growth %6.1f MiB  (%s words, %s codes)\n", what, Median(ms),
                static_cast<double>(kept.MemoryBytes()) / (1024.0 * 1024.0), peakGrowth,
                Thousands(kept.Words().size()).c_str(), Thousands(kept.Codes().size()).c_str());
}

}  // namespace

void WriteWordyBase(const std::string& path, int lines) {
    std::mt19937 random(2031);
    const std::vector<std::string> words = MadeUpWords(random);
    static const char* const kSmall[] = {"DE", "DU", "LA", "DES", "AVEC", "SANS", "ET"};
    // Draws average 1/7, which favours the front of the word list: a draw of 0.1 gives index 1199
    // of 12,000, and about half the draws fall below that. Draws over 1 are cut to 1, the last
    // index, 11,999.
    std::exponential_distribution<double> rank(7.0);
    std::string out;
    for (int i = 0; i < lines; ++i) {
        // Categories of twenty lines in the order of their codes: the category's own (S72), its
        // first sub-code (S72.0) and nine of its own (S72.00 to S72.08), then nine more sub-codes
        // (S72.1 to S72.9).
        char code[16];
        const int category = i / 20;
        const int place = i % 20;
        const char letter = static_cast<char>('A' + (category / 100) % 26);
        if (place == 0)
            std::snprintf(code, sizeof code, "%c%02d;", letter, category % 100);
        else if (place == 1)
            std::snprintf(code, sizeof code, "%c%02d.0;", letter, category % 100);
        else if (place <= 10)
            std::snprintf(code, sizeof code, "%c%02d.0%d;", letter, category % 100, place - 2);
        else
            std::snprintf(code, sizeof code, "%c%02d.%d;", letter, category % 100, place - 10);
        std::string line = code;
        // The code takes at most 7 characters, so at least one word is added and the character
        // removed after the loop is a space, not the semicolon. Lines end up 55 to 75 characters
        // long.
        while (line.size() < 56) {
            // Most words of a label are among the frequent ones, a few are rare.
            const auto index = static_cast<std::size_t>(std::min(rank(random), 1.0) * (kDistinctWords - 1));
            line += random() % 4 == 0 ? kSmall[random() % 7] : words[index].c_str();
            line += ' ';
        }
        line.pop_back();
        out += line;
        out += "\r\n";
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    FinishOnDisk(file, out, path);
}

void RunSuggestionRows(const std::string& folder, int runs) {
    const std::string largest = folder + "/base1x.csv";
    const std::string wordy = folder + "/wordy50k.csv";
    // A file already in the folder is used as it is, so a change to what the generators write
    // shows only once the old file is deleted.
    if (!std::filesystem::exists(largest)) WriteBase(largest, kBaseLines);
    if (!std::filesystem::exists(wordy)) WriteWordyBase(wordy, kWordyLines);
    ReadThrough(largest);
    ReadThrough(wordy);
    std::printf("\nSuggestions (warm calls within one process): medians of %d runs\n", runs);

    BaseVocabulary vocabulary;
    BuildRow(largest, "BaseVocabulary::FromFile, 2,000,000 lines", runs, vocabulary);
    // This build must come last: the rows below are titled 50,000 lines and use the vocabulary it
    // leaves.
    BuildRow(wordy, "BaseVocabulary::FromFile, 50,000 lines", runs, vocabulary);

    std::mt19937 random(7);
    std::vector<std::string> typed, prefixes, codes;
    const auto known = vocabulary.Words();
    // The inputs are drawn before the clock starts, and every run reuses the same thousand, so
    // runs differ in timing only. A word shorter than the prefix length drawn is taken whole.
    for (int i = 0; i < kCallsPerSample; ++i) {
        const std::string& word = known[random() % known.size()].word;
        typed.push_back(Mistyped(word, random));
        prefixes.push_back(word.substr(0, 1 + random() % 4));
        codes.push_back(vocabulary.Codes()[random() % vocabulary.Codes().size()].code);
    }
    std::vector<double> nearest, starting, family;
    for (int r = 0; r < runs; ++r) {
        nearest.push_back(MicrosecondsPerCall([&](int i) { (void)NearestWords(vocabulary, typed[i], 4); }));
        starting.push_back(MicrosecondsPerCall([&](int i) { (void)vocabulary.WordsStartingWith(prefixes[i], 8); }));
        family.push_back(MicrosecondsPerCall([&](int i) { (void)FamilyOf(vocabulary, codes[i]); }));
    }
    std::printf("%-48s %10.2f us\n", "NearestWords, a mistyped word (50,000 lines)", Median(nearest));
    std::printf("%-48s %10.2f us\n", "WordsStartingWith, 1 to 4 letters (50,000 lines)", Median(starting));
    std::printf("%-48s %10.2f us\n", "FamilyOf, a code of the base (50,000 lines)", Median(family));
}

}  // namespace talvane::bench
