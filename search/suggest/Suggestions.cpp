#include "Suggestions.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "Blanks.h"
#include "CodeFamily.h"
#include "Cp1252.h"
#include "FrenchSingular.h"
#include "NearestWords.h"
#include "ReadableQuery.h"
#include "WordLetters.h"

namespace talvane {

namespace {

constexpr std::size_t kFieldsInGroup = 3;
// Tries beyond the suggestions asked for: a few candidates may find nothing.
constexpr std::size_t kSpareTries = 8;
// The spellings offered for one word, each alone.
constexpr std::size_t kSpellingsPerWord = 3;
// The shortest word put right by its spelling.
constexpr std::size_t kShortestRespelt = 4;

constexpr const char* kWithoutDot = "le code s'écrit sans point dans la base";
constexpr const char* kWithDot = "le code s'écrit avec un point dans la base";
constexpr const char* kBaseSpelling = "orthographe de la base";
constexpr const char* kSingular = "au singulier";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One code as a user types it: letters and digits with a digit among them and at most one dot,
// 3 to 8 characters, a letter first or else digits only (S72.0, S720, AHQP003, 0101).
bool LooksLikeCode(std::string_view text) {
    if (text.size() < 3 || text.size() > 8) return false;
    std::size_t dots = 0, letters = 0, digits = 0;
    for (const char c : text) {
        if (c == '.')
            ++dots;
        else if (IsDigit(c))
            ++digits;
        else if (IsAsciiLetter(c))
            ++letters;
        else
            return false;
    }
    if (dots > 1 || digits == 0) return false;
    return IsAsciiLetter(text.front()) || letters == 0;
}

// The small words a label's form leaves out when its words fill a group's fields.
bool IsSmallWord(std::string_view word) {
    static constexpr std::array<std::string_view, 19> kSmallWords = {"DE",  "DU",   "DES",  "D",  "LA",  "LE", "LES",
                                                                     "L",   "ET",   "A",    "AU", "AUX", "EN", "PAR",
                                                                     "SUR", "AVEC", "SANS", "UN", "UNE"};
    return std::find(kSmallWords.begin(), kSmallWords.end(), word) != kSmallWords.end();
}

// The words of a form, cut at spaces and apostrophes (D'ALZHEIMER gives D and ALZHEIMER), the
// small ones left out.
std::vector<std::string> SignificantWords(std::string_view form) {
    std::vector<std::string> words;
    std::size_t i = 0;
    auto isCut = [](char c) { return c == ' ' || c == '\t' || c == '\'' || c == '\x92'; };
    while (i < form.size()) {
        while (i < form.size() && isCut(form[i])) ++i;
        const std::size_t start = i;
        while (i < form.size() && !isCut(form[i])) ++i;
        const std::string_view word = form.substr(start, i - start);
        if (!word.empty() && !IsSmallWord(cp1252::WithoutAccents(word))) words.emplace_back(word);
    }
    return words;
}

void AddCodeForms(const QueryFields& query, const BaseVocabulary& vocabulary, std::vector<Suggestion>& out) {
    const bool withDot = vocabulary.WritesCodesWithDot();
    for (std::size_t i = 0; i < query.size(); ++i) {
        const std::string_view typed = TrimmedBlanks(query[i]);
        if (!LooksLikeCode(typed) || vocabulary.FindCode(typed) != nullptr) continue;
        std::string form = DotlessCode(typed);
        if (withDot) {
            if (form.size() <= 3) continue;
            form.insert(3, 1, '.');
        }
        if (form == typed || !SomeCodeBeginsWith(vocabulary, form)) continue;
        Suggestion suggestion;
        suggestion.fields = query;
        suggestion.fields[i] = form;
        suggestion.kind = SuggestionKind::CodeForm;
        suggestion.reason = withDot ? kWithDot : kWithoutDot;
        out.push_back(std::move(suggestion));
    }
}

void AddAbbreviations(const QueryFields& query, const BaseVocabulary& vocabulary, const Abbreviations& abbreviations,
                      std::vector<Suggestion>& out) {
    for (std::size_t i = 0; i < query.size(); ++i) {
        const std::string_view typed = TrimmedBlanks(query[i]);
        if (typed.empty()) continue;
        const std::vector<std::string> forms = abbreviations.FormsOf(typed);
        if (forms.empty()) continue;
        const std::size_t group = i - i % kFieldsInGroup;
        bool alone = true;
        for (std::size_t j = group; j < group + kFieldsInGroup; ++j)
            if (j != i && !TrimmedBlanks(query[j]).empty()) alone = false;
        for (const std::string& form : forms) {
            const std::string written = vocabulary.WritesAccents() ? form : cp1252::WithoutAccents(form);
            Suggestion suggestion;
            suggestion.fields = query;
            const std::vector<std::string> words = alone ? SignificantWords(written) : std::vector<std::string>{};
            if (!words.empty()) {
                for (std::size_t k = 0; k < kFieldsInGroup; ++k)
                    suggestion.fields[group + k] = k < words.size() ? words[k] : std::string();
            } else {
                suggestion.fields[i] = written;
            }
            suggestion.kind = SuggestionKind::Abbreviation;
            suggestion.reason = cp1252::ToUtf8(typed) + " : " + cp1252::ToUtf8(suggest::LowerWord(form));
            out.push_back(std::move(suggestion));
        }
    }
}

// A word of a field and what may put it right: its singular, the base's nearest spellings.
struct WordFix {
    std::size_t field = 0;
    std::size_t start = 0;
    std::size_t size = 0;
    std::vector<std::string> replacements;  // the best first
    bool singularFirst = false;             // replacements[0] is the word's singular
};

std::vector<WordFix> FixesOf(const QueryFields& query, const BaseVocabulary& vocabulary,
                             const Abbreviations& abbreviations) {
    std::vector<WordFix> fixes;
    for (std::size_t f = 0; f < query.size(); ++f) {
        const std::string& field = query[f];
        std::size_t i = 0;
        while (i < field.size()) {
            while (i < field.size() && !suggest::IsWordLetter(static_cast<unsigned char>(field[i]))) ++i;
            const std::size_t start = i;
            while (i < field.size() && suggest::IsWordLetter(static_cast<unsigned char>(field[i]))) ++i;
            if (i - start < 2) continue;
            const std::string word = suggest::UpperWord(std::string_view(field).substr(start, i - start));
            WordFix fix{f, start, i - start, {}, false};
            if (word.back() == 'S' || word.back() == 'X') {
                for (std::string& singular : SingularForms(word)) {
                    if (vocabulary.CountOf(singular) > 0) {
                        fix.replacements.push_back(std::move(singular));
                        fix.singularFirst = true;
                        break;
                    }
                }
            }
            // A known abbreviation is spelled out, never respelt (AVC is no slip for AVEC), and a
            // word of fewer letters than kShortestRespelt is more likely a code or an abbreviation
            // of the user's own than a slip.
            if (word.size() >= kShortestRespelt && abbreviations.FormsOf(word).empty() &&
                !vocabulary.InsideSomeWord(word)) {
                for (WordCount& near : NearestWords(vocabulary, word, kSpellingsPerWord))
                    if (std::find(fix.replacements.begin(), fix.replacements.end(), near.word) ==
                        fix.replacements.end())
                        fix.replacements.push_back(std::move(near.word));
            }
            if (!fix.replacements.empty()) fixes.push_back(std::move(fix));
        }
    }
    return fixes;
}

// The query with some words replaced: `choice[k]` picks fixes[k]'s replacement, or none.
QueryFields WithFixes(const QueryFields& query, const std::vector<WordFix>& fixes,
                      const std::vector<const std::string*>& choice) {
    QueryFields fields = query;
    // From the last word back, so that the earlier words' places hold.
    for (std::size_t k = fixes.size(); k-- > 0;) {
        if (choice[k] == nullptr) continue;
        fields[fixes[k].field].replace(fixes[k].start, fixes[k].size, *choice[k]);
    }
    return fields;
}

void AddSpellings(const QueryFields& query, const BaseVocabulary& vocabulary, const Abbreviations& abbreviations,
                  std::vector<Suggestion>& out) {
    const std::vector<WordFix> fixes = FixesOf(query, vocabulary, abbreviations);
    if (fixes.empty()) return;
    auto reasonFor = [](bool singular) { return singular ? kSingular : kBaseSpelling; };

    // Every word put right at once, with its best replacement.
    std::vector<const std::string*> choice(fixes.size(), nullptr);
    bool allSingular = true;
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        choice[k] = &fixes[k].replacements.front();
        allSingular = allSingular && fixes[k].singularFirst;
    }
    Suggestion together;
    together.fields = WithFixes(query, fixes, choice);
    together.kind = allSingular ? SuggestionKind::Singular : SuggestionKind::Spelling;
    together.reason = reasonFor(allSingular);
    out.push_back(std::move(together));

    // Then each replacement alone.
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        std::fill(choice.begin(), choice.end(), nullptr);
        for (std::size_t r = 0; r < fixes[k].replacements.size(); ++r) {
            choice[k] = &fixes[k].replacements[r];
            const bool singular = r == 0 && fixes[k].singularFirst;
            Suggestion alone;
            alone.fields = WithFixes(query, fixes, choice);
            alone.kind = singular ? SuggestionKind::Singular : SuggestionKind::Spelling;
            alone.reason = reasonFor(singular);
            out.push_back(std::move(alone));
        }
    }
}

// Whether every line `narrower` finds, `wider` finds too: each group that takes part in
// `narrower` takes part in `wider`, and each of its terms (the defaults filled in) holds the
// other's term. Offering both would offer nothing more (FRACTURES after FRACTURE).
bool FindsNoMoreThan(const QueryFields& narrower, const QueryFields& wider) {
    const SearchTerms narrow = SearchTerms::FromFields(narrower);
    const SearchTerms wide = SearchTerms::FromFields(wider);
    const auto within = [](const std::string& inner, const std::string& outer) {
        return !inner.empty() && outer.find(inner) != std::string::npos;
    };
    const bool mainHeld =
        narrow.T1.empty() || (within(wide.T1, narrow.T1) && within(wide.T2, narrow.T2) && within(wide.T3, narrow.T3));
    const bool synonymHeld =
        narrow.T4.empty() || (within(wide.T4, narrow.T4) && within(wide.T5, narrow.T5) && within(wide.T6, narrow.T6));
    return mainHeld && synonymHeld;
}

}  // namespace

std::vector<Suggestion> SuggestQueries(const SuggestionRequest& request, const BaseVocabulary& vocabulary,
                                       const Abbreviations& abbreviations) {
    std::vector<Suggestion> offered;
    if (request.limit == 0) return offered;
    QueryFields query;
    for (std::size_t i = 0; i < query.size(); ++i) query[i] = UpperAscii(request.fields[i]);

    std::vector<Suggestion> candidates;
    AddCodeForms(query, vocabulary, candidates);
    AddAbbreviations(query, vocabulary, abbreviations, candidates);
    AddSpellings(query, vocabulary, abbreviations, candidates);

    std::vector<QueryFields> seen{query};
    std::size_t tries = 0;
    const std::size_t mostTries = request.limit + kSpareTries;
    for (Suggestion& candidate : candidates) {
        if (offered.size() == request.limit || tries == mostTries) break;
        if (std::find(seen.begin(), seen.end(), candidate.fields) != seen.end()) continue;
        if (std::any_of(offered.begin(), offered.end(),
                        [&](const Suggestion& o) { return FindsNoMoreThan(candidate.fields, o.fields); }))
            continue;
        seen.push_back(candidate.fields);
        ++tries;
        if (request.findsSomething && !request.findsSomething(candidate.fields)) continue;
        candidate.shown = ReadableQuery(candidate.fields);
        offered.push_back(std::move(candidate));
    }
    return offered;
}

}  // namespace talvane
