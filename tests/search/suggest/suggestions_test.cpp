/*
 * Runs the query suggester against small in-memory bases and checks what it offers, in which order
 * and with which reason. Suggest builds a vocabulary from the base text, wires a ContentProbe over
 * the same text as the request's test of whether a query finds something, and reduces the answer
 * to Offered pairs that the table compares whole. Other tests call SuggestQueries directly, some
 * with no probe, to see the raw candidates, their kinds and fields, or to count the tries. The
 * last test checks FirstMatchProbe, the file-reading counterpart of ContentProbe, on files written
 * to disk.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Abbreviations.h"
#include "BaseVocabulary.h"
#include "MatchRule.h"
#include "SearchProbe.h"
#include "SuggestFixtures.h"
#include "Suggestions.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using testing::kActsBase;
using testing::kDottedBase;
using testing::kUndottedBase;

// Whether a query finds a line of the content, by the program's match rule, counting the calls.
struct ContentProbe {
    std::string content;
    int calls = 0;

    // The returned function holds this, so the probe has to outlive it and must not be moved while
    // the function is in use. The count runs on over successive calls and is not reset.
    std::function<bool(const QueryFields&)> Function() {
        return [this](const QueryFields& fields) {
            ++calls;
            const MatchRule rule(SearchTerms::FromFields(fields));
            std::string scratch;
            std::size_t pos = 0;
            while (pos < content.size()) {
                // Lines are cut at CR LF alone here. A last line without one runs to the end of
                // the content, and pos then lands past the size, which ends the loop.
                std::size_t end = content.find("\r\n", pos);
                if (end == std::string::npos) end = content.size();
                if (rule.Matches(std::string_view(content).substr(pos, end - pos), scratch)) return true;
                pos = end + 2;
            }
            return false;
        };
    }
};

// The two texts a user would read. Equality lets the tests compare whole lists, and the stream
// operator gives a readable message when they differ.
struct Offered {
    std::string shown;
    std::string reason;
    bool operator==(const Offered&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Offered& o) {
    return out << "{" << o.shown << " | " << o.reason << "}";
}

// Vocabulary and probe come from the same base, so an offer has to be both built from its words
// and found in its lines. The probe is a local that lives until the return, which covers the calls
// SuggestQueries makes.
std::vector<Offered> Suggest(const std::string& base, const QueryFields& fields, std::size_t limit = 4) {
    static const Abbreviations kStarter = Abbreviations::Starter();
    ContentProbe probe{base};
    SuggestionRequest request;
    request.fields = fields;
    request.limit = limit;
    request.findsSomething = probe.Function();
    std::vector<Offered> out;
    for (const Suggestion& s : SuggestQueries(request, BaseVocabulary::FromContent(base), kStarter))
        out.push_back({s.shown, s.reason});
    return out;
}

constexpr const char* kSpelt = "orthographe de la base";

TEST(SuggestionsTest, TheQueriesOfferedForAQueryThatFoundNothing) {
    const std::string diagnoses = kUndottedBase;
    const std::string acts = kActsBase;
    // The base is held by pointer, so the local strings have to be declared before the table and
    // stay alive through the loop at the end.
    struct Case {
        const char* what;
        const std::string* base;
        QueryFields fields;
        std::vector<Offered> offered;
    };
    const std::string dotted = kDottedBase;
    // AVEC is one slip away from AVC, and COU from CUO: neither is offered as a spelling.
    // FRACTURES is as near to FRACTRUE as FRACTURE, but finds only lines FRACTURE finds.
    const std::string withPlural = std::string(kUndottedBase) + "T02;FRACTURES MULTIPLES\r\n";
    const std::string withAvec = std::string(kUndottedBase) + "R51;CEPHALEE AVEC RAIDEUR DU COU\r\n";
    // The comparison takes the whole list: an extra offer or another order fails, and an empty
    // list means nothing may be offered. In the shown text terms are joined by " / " and the
    // synonym group follows " ou ". IDM alone is split into terms without its small word,
    // INFARCTUS / MYOCARDE, but beside AIGU it stays one phrase, INFARCTUS DU MYOCARDE / AIGU.
    const std::vector<Case> cases = {
        {"code typed with a dot", &diagnoses, {"S72.0"}, {{"S720", "le code s'écrit sans point dans la base"}}},
        {"code typed without dot", &dotted, {"S720"}, {{"S72.0", "le code s'écrit avec un point dans la base"}}},
        {"sub-code typed without dot", &dotted, {"s7200"}, {{"S72.00", "le code s'écrit avec un point dans la base"}}},
        {"code the base lacks", &diagnoses, {"S72.9"}, {}},
        {"swapped letters", &diagnoses, {"FRACTRUE"}, {{"FRACTURE", kSpelt}}},
        {"lower case", &diagnoses, {"fractrue"}, {{"FRACTURE", kSpelt}}},
        {"undoubled letter", &diagnoses, {"HEMORAGIE"}, {{"HEMORRAGIE", kSpelt}}},
        {"undoubled letter", &diagnoses, {"APENDICITE"}, {{"APPENDICITE", kSpelt}}},
        {"doubled letter, second term", &diagnoses, {"FRACTURE", "FEMMUR"}, {{"FRACTURE / FEMUR", kSpelt}}},
        {"missing H", &acts, {"COLECYSTECTOMIE"}, {{"CHOLECYSTECTOMIE", kSpelt}}},
        {"two fields put right together", &diagnoses, {"FRACTRUE", "FEMMUR"}, {{"FRACTURE / FEMUR", kSpelt}}},
        {"plural in a phrase", &diagnoses, {"FRACTURES DU COL"}, {{"FRACTURE DU COL", "au singulier"}}},
        {"plural of a held word", &diagnoses, {"FRACTURES", "ROTULE"}, {{"FRACTURE / ROTULE", "au singulier"}}},
        {"abbreviation alone",
         &diagnoses,
         {"AVC"},
         {{"ACCIDENT / VASCULAIRE / CEREBRAL", "AVC : accident vasculaire cérébral"},
          {"INFARCTUS / CEREBRAL", "AVC : infarctus cérébral"}}},
        {"no offer that finds only what an earlier one finds", &withPlural, {"FRACTRUE"}, {{"FRACTURE", kSpelt}}},
        {"an abbreviation is never respelt",
         &withAvec,
         {"AVC"},
         {{"ACCIDENT / VASCULAIRE / CEREBRAL", "AVC : accident vasculaire cérébral"},
          {"INFARCTUS / CEREBRAL", "AVC : infarctus cérébral"}}},
        {"a word of three letters is never respelt", &withAvec, {"CUO", "RAIDEUR"}, {}},
        {"abbreviation, small words left out",
         &diagnoses,
         {"IDM"},
         {{"INFARCTUS / MYOCARDE", "IDM : infarctus du myocarde"},
          {"INFARCTUS / AIGU / MYOCARDE", "IDM : infarctus aigu du myocarde"}}},
        {"abbreviation, the second form found",
         &diagnoses,
         {"BPCO"},
         {{"MALADIE / PULMONAIRE / OBSTRUCTIVE", "BPCO : maladie pulmonaire obstructive chronique"}}},
        {"abbreviation of an act",
         &acts,
         {"PTH"},
         {{"PROTHESE / TOTALE / COXOFEMORALE", "PTH : prothèse totale coxofémorale"}}},
        {"abbreviation beside another term",
         &diagnoses,
         {"IDM", "AIGU"},
         {{"INFARCTUS DU MYOCARDE / AIGU", "IDM : infarctus du myocarde"}}},
        {"abbreviation in the synonym group",
         &diagnoses,
         {"FRACTURE", "HEMORRAGIE", "", "IDM"},
         {{"FRACTURE / HEMORRAGIE ou INFARCTUS / MYOCARDE", "IDM : infarctus du myocarde"},
          {"FRACTURE / HEMORRAGIE ou INFARCTUS / AIGU / MYOCARDE", "IDM : infarctus aigu du myocarde"}}},
        {"right words never together", &diagnoses, {"HEMORRAGIE", "FEMUR"}, {}},
        {"empty query", &diagnoses, {}, {}},
        {"word the base has nothing near", &diagnoses, {"XYLOPHAGIE"}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Suggest(*c.base, c.fields), c.offered) << c.what;
}

TEST(SuggestionsTest, ABaseWithoutWordsSuggestsNothing) {
    // Labels made of digits give no words, so there is nothing near FRACTRUE to offer. The empty
    // base below has no codes either, so a dotted code has no other form to take.
    EXPECT_TRUE(Suggest("S72;123\r\nS720;4 5\r\n", {"FRACTRUE"}).empty());
    EXPECT_TRUE(Suggest("", {"FRACTRUE"}).empty());
    EXPECT_TRUE(Suggest("", {"S72.0"}).empty());
}

TEST(SuggestionsTest, TheLimitAndTheTriesAreKept) {
    // With room for two, IDM gives two offers in the table above; a limit of 1 keeps the first of
    // them and 0 keeps none.
    EXPECT_EQ(Suggest(kUndottedBase, {"IDM"}, 1),
              (std::vector<Offered>{{"INFARCTUS / MYOCARDE", "IDM : infarctus du myocarde"}}));
    EXPECT_TRUE(Suggest(kUndottedBase, {"IDM"}, 0).empty());

    // A query with many candidates and a source where none finds anything: limit + 8 tries.
    const BaseVocabulary v = BaseVocabulary::FromContent(kUndottedBase);
    SuggestionRequest request;
    // The request has no findsSomething yet, so the first call returns candidates without trying
    // them on a source. That count is needed below.
    request.fields = {"FRACTRUES FEMMURS", "HEMORAGIES APENDICITES", "CHOLECISTYTE", "IDM", "PTH", "FRACTURES"};
    request.limit = 100;
    const std::size_t candidates = SuggestQueries(request, v, Abbreviations::Starter()).size();
    ContentProbe nothing{"A;RIEN\r\n"};
    request.limit = 2;
    request.findsSomething = nothing.Function();
    EXPECT_TRUE(SuggestQueries(request, v, Abbreviations::Starter()).empty());
    // More than 10 candidates must exist, otherwise the calls could stop because the list ran out
    // and not because of the cap. With a limit of 2 the cap is 2 + 8 = 10.
    ASSERT_GT(candidates, 10U);
    EXPECT_EQ(nothing.calls, 10);
}

TEST(SuggestionsTest, NoDuplicateAndNeverTheQueryItself) {
    const BaseVocabulary v = BaseVocabulary::FromContent(kUndottedBase);
    const Abbreviations starter = Abbreviations::Starter();
    for (const QueryFields& fields : std::vector<QueryFields>{
             {"FRACTURES"}, {"FRACTRUES", "FEMMURS"}, {"fractures", "FRACTURES"}, {"S72.0", "FRACTRUE", "", "IDM"}}) {
        // No probe is set, so candidates that would find nothing are checked for duplicates as
        // well.
        SuggestionRequest request;
        request.fields = fields;
        request.limit = 20;
        QueryFields raised;
        // The suggestions carry raised letters. Comparing with the query as typed would let
        // "fractures" come back as FRACTURES unnoticed.
        for (std::size_t i = 0; i < fields.size(); ++i) raised[i] = UpperAscii(fields[i]);
        std::set<QueryFields> seen;
        for (const Suggestion& s : SuggestQueries(request, v, starter)) {
            EXPECT_NE(s.fields, raised) << fields[0];
            EXPECT_TRUE(seen.insert(s.fields).second) << s.shown;
        }
        // Without any suggestion the loop above would check nothing and still pass.
        EXPECT_FALSE(seen.empty()) << fields[0];
    }
    // FRACTURES: its singular and its nearest word are one suggestion.
    EXPECT_EQ(Suggest(kUndottedBase, {"FRACTURES"}), (std::vector<Offered>{{"FRACTURE", "au singulier"}}));
}

TEST(SuggestionsTest, KindsAndFields) {
    // Without a probe, candidates that put right one field and leave the other wrong are returned
    // too, which shows the effect of each kind apart.
    SuggestionRequest request;
    request.fields = {"S72.0", "fractrue"};
    const std::vector<Suggestion> found =
        SuggestQueries(request, BaseVocabulary::FromContent(kUndottedBase), Abbreviations::Starter());
    // Stops the test before found[0] and found[1] are read from a list that is too short.
    ASSERT_GE(found.size(), 2U);
    EXPECT_EQ(found[0].kind, SuggestionKind::CodeForm);
    // The dot is taken out of the code while the misspelt second field is only raised. The
    // spelling offer below does the reverse and keeps S72.0.
    EXPECT_EQ(found[0].fields, (QueryFields{"S720", "FRACTRUE"}));
    EXPECT_EQ(found[1].kind, SuggestionKind::Spelling);
    EXPECT_EQ(found[1].fields, (QueryFields{"S72.0", "FRACTURE"}));
}

TEST(SuggestionsTest, AccentsKeptForABaseWrittenWithThem) {
    // The literal is cut before BRAL because B is a hexadecimal digit and would be taken into the
    // \xC9 escape. The abbreviation's word has to be offered as this base writes it, accents
    // included, where the unaccented base gives CEREBRAL.
    const std::string base =
        "I64;ACCIDENT VASCULAIRE C\xC9R\xC9"
        "BRAL\r\n";
    EXPECT_EQ(Suggest(base, {"AVC"}), (std::vector<Offered>{{"ACCIDENT / VASCULAIRE / C\xC9R\xC9"
                                                             "BRAL",
                                                             "AVC : accident vasculaire cérébral"}}));
}

class FirstMatchProbeTest : public testing::InTempDir {};

TEST_F(FirstMatchProbeTest, TheProgramsSearchStopsAtTheFirstMatch) {
    testing::WriteFile("CIM.CSV", kUndottedBase);
    const auto probe = FirstMatchProbe("CIM.CSV", Folding::None);
    EXPECT_TRUE(probe({"FRACTURE", "FEMUR"}));
    EXPECT_TRUE(probe({"fracture"}));
    EXPECT_FALSE(probe({"FRACTRUE"}));
    // Both words are in the file but on different lines, and a query needs its terms on one line.
    EXPECT_FALSE(probe({"HEMORRAGIE", "FEMUR"}));
    // With accents folded, the accented word finds the unaccented one in the file; with no
    // folding, the same query finds nothing.
    const auto folded = FirstMatchProbe("CIM.CSV", Folding::Accents);
    EXPECT_TRUE(
        folded({"C\xC9R\xC9"
                "BRAL"}));
    EXPECT_FALSE(
        FirstMatchProbe("CIM.CSV", Folding::None)({"C\xC9R\xC9"
                                                   "BRAL"}));
    // Nothing is stored, and a source that cannot be read finds nothing.
    EXPECT_FALSE(std::filesystem::exists("OUT.CSV"));
    EXPECT_FALSE(FirstMatchProbe("ABSENTE.CSV", Folding::None)({"FRACTURE"}));
}

}  // namespace
}  // namespace talvane
