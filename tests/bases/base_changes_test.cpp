// What changed from one base to the next: pairs of small bases and the changes told, the files
// that are refused, and a seeded run against a plain model of the rules.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BaseChanges.h"
#include "ImportSummary.h"
#include "TempFolder.h"

namespace talvane {
namespace {

// Every change as one text, in the order told: "+ CODE;LABEL", "- CODE;LABEL",
// "~ CODE;OLD => NEW".
class Recorder : public BaseChangeConsumer {
public:
    // The default limit of SIZE_MAX is never reached, so such a recorder always asks for more.
    // With 2, the first change returns 1 < 2, go on, and the second 2 < 2, stop.
    explicit Recorder(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
    bool Added(std::string_view code, std::string_view label) override {
        return Note("+ " + std::string(code) + ";" + std::string(label));
    }
    bool Relabelled(std::string_view code, std::string_view oldLabel, std::string_view newLabel) override {
        return Note("~ " + std::string(code) + ";" + std::string(oldLabel) + " => " + std::string(newLabel));
    }
    bool Removed(std::string_view code, std::string_view label) override {
        return Note("- " + std::string(code) + ";" + std::string(label));
    }
    // Each text is a copy built from the views passed in, so the list does not depend on how long
    // the comparison keeps the bytes behind them.
    std::vector<std::string> told;

private:
    // The change is stored before the limit is tested, so the one that asks for the stop is in the
    // list too. The returned bool is the consumer's answer to the comparison: false ends it.
    bool Note(std::string change) {
        told.push_back(std::move(change));
        return told.size() < stopAfter_;
    }
    std::size_t stopAfter_;
};

// Counts by the first character alone, with anything other than '+' or '-' taken as relabelled. It
// reads change[0], so no text may be empty; those written by Recorder, the cases and ModelChanges
// all start with their sign.
BaseChangeCounts CountsOf(const std::vector<std::string>& told) {
    BaseChangeCounts counts;
    for (const std::string& change : told)
        ++(change[0] == '+' ? counts.added : change[0] == '-' ? counts.removed : counts.relabelled);
    return counts;
}

// One pair of bases, given as raw bytes, with the changes expected in their exact order. The
// other-line counts default to 0, so a case without them also checks that every line was taken as
// an entry.
struct PairCase {
    const char* name;
    std::string oldBase;
    std::string newBase;
    std::vector<std::string> told;
    std::int64_t oldOtherLines = 0;
    std::int64_t newOtherLines = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the whole
// case, whose bases may run to several hundred kilobytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class BaseChangesPairs : public testing::InTempDir, public ::testing::WithParamInterface<PairCase> {};

TEST_P(BaseChangesPairs, TellsEachChangeInItsOrder) {
    const PairCase& c = GetParam();
    testing::WriteFile("CIM97-2026-12-14.CSV", c.oldBase);
    testing::WriteFile("CIM97.CSV", c.newBase);
    Recorder recorder;
    const BaseComparison outcome = CompareBases("CIM97-2026-12-14.CSV", "CIM97.CSV", &recorder);
    // An ASSERT, because the changes and counts checked below mean nothing for a comparison that
    // failed.
    ASSERT_FALSE(outcome.Failed()) << outcome.reason;
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(recorder.told, c.told);
    // The expected counts come from the case's list, not from what the recorder heard, so a wrong
    // count and a wrong change show up separately.
    EXPECT_EQ(outcome.counts, CountsOf(c.told));
    EXPECT_EQ(outcome.oldOtherLines, c.oldOtherLines);
    EXPECT_EQ(outcome.newOtherLines, c.newOtherLines);
    // The counts alone are the same without a consumer.
    EXPECT_EQ(CompareBases("CIM97-2026-12-14.CSV", "CIM97.CSV").counts, CountsOf(c.told));
}

// A label of `length` bytes: a line longer than a block of reading, or one whose CR ends a block.
std::string Filler(std::size_t length) { return std::string(length, 'X'); }
// 262144 bytes. The block cases reach their edge only while this equals the size the bases are
// read in: in LineEndAcrossBlocks, "A00;" and 262139 fillers make 262143 bytes, so the CR is byte
// 262144 and its LF opens the next block. With another size they would still run, but test nothing
// special.
constexpr std::size_t kBlock = std::size_t{256} << 10;

// In RepeatedCodeGainsALine the first A00 lines agree, the second ones differ, and the third has
// no partner, which gives one relabelling and one addition. In CtrlZEndsTheContent the explicit
// length 44 (13 + 15 + 14 + 2) keeps the two final NULs in the string; they stand after the
// Ctrl-Z, so they do not get the base refused as binary. The literal is cut after \x1A where an A
// follows, since a hex escape would take that A as one more digit. The case name becomes the
// test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseChangesPairs,
    ::testing::Values(
        PairCase{"Added",
                 "A00;CHOLERA\r\n",
                 "A00;CHOLERA\r\nA01;FIEVRE TYPHOIDE\r\nA02;SALMONELLOSE\r\n",
                 {"+ A01;FIEVRE TYPHOIDE", "+ A02;SALMONELLOSE"}},
        PairCase{"RemovedInTheOldOrder",
                 "B15;HEPATITE A\r\nA00;CHOLERA\r\nA01;TYPHOIDE\r\n",
                 "A00;CHOLERA\r\n",
                 {"- B15;HEPATITE A", "- A01;TYPHOIDE"}},
        PairCase{"Relabelled",
                 "A00;CHOLERA\r\nA01;TYPHOIDE\r\n",
                 "A00;CHOLERA SAI\r\nA01;TYPHOIDE\r\n",
                 {"~ A00;CHOLERA => CHOLERA SAI"}},
        PairCase{"CaseAccentsAndSpacesCount",
                 "A00;CHOLERA\r\nA01;FIEVRE\r\nA02;SALMONELLE\r\n",
                 "A00;Chol\xE9ra\r\nA01;FIEVRE \r\nA02;SALMONELLE\r\n",
                 {"~ A00;CHOLERA => Chol\xE9ra", "~ A01;FIEVRE => FIEVRE "}},
        PairCase{"Same", "A00;CHOLERA\r\nA01;TYPHOIDE\r\n", "A00;CHOLERA\r\nA01;TYPHOIDE\r\n", {}},
        PairCase{"ReorderedOnly",
                 "A00;CHOLERA\r\nA01;TYPHOIDE\r\nB15;HEPATITE A\r\n",
                 "B15;HEPATITE A\r\nA00;CHOLERA\r\nA01;TYPHOIDE\r\n",
                 {}},
        // Added and relabelled as the new base gives them, the removed ones after.
        PairCase{"GroupsInTheirBasesOrder",
                 "A00;CHOLERA\r\nA01;TYPHOIDE\r\nA02;SALMONELLOSE\r\nA03;SHIGELLOSE\r\n",
                 "B01;VARICELLE\r\nA03;SHIGELLOSE SAI\r\nA00;CHOLERA\r\nA90;DENGUE\r\nA01;FIEVRE TYPHOIDE\r\n",
                 {"+ B01;VARICELLE", "~ A03;SHIGELLOSE => SHIGELLOSE SAI", "+ A90;DENGUE",
                  "~ A01;TYPHOIDE => FIEVRE TYPHOIDE", "- A02;SALMONELLOSE"}},
        // A code on several lines is paired line by line: its k-th line with its k-th line.
        PairCase{"RepeatedCodeGainsALine",
                 "A00;CHOLERA\r\nA00;CHOLERA SAI\r\n",
                 "A00;CHOLERA\r\nA00;CHOLERA, SANS PRECISION\r\nA00;VIBRION\r\n",
                 {"~ A00;CHOLERA SAI => CHOLERA, SANS PRECISION", "+ A00;VIBRION"}},
        PairCase{"RepeatedCodeLosesALine",
                 "A00;CHOLERA\r\nA01;TYPHOIDE\r\nA00;VIBRION\r\n",
                 "A01;TYPHOIDE\r\nA00;CHOLERA\r\n",
                 {"- A00;VIBRION"}},
        PairCase{"RepeatedCodeLinesSwapped",
                 "A00;CHOLERA\r\nA00;VIBRION\r\n",
                 "A00;VIBRION\r\nA00;CHOLERA\r\n",
                 {"~ A00;CHOLERA => VIBRION", "~ A00;VIBRION => CHOLERA"}},
        PairCase{"LinesWithoutSemicolonNotCompared",
                 "* DIAGNOSTICS 2025\r\n\r\nA00;CHOLERA\r\n",
                 "A00;CHOLERA\r\n* DIAGNOSTICS 2026\r\nA01 TYPHOIDE\r\n\r\n\r\n",
                 {},
                 2,
                 4},
        PairCase{"EmptyCodeIsACode",
                 ";SANS CODE\r\nA00;CHOLERA\r\n",
                 ";SANS CODE, CORRIGE\r\nA00;CHOLERA\r\n",
                 {"~ ;SANS CODE => SANS CODE, CORRIGE"}},
        PairCase{"BothEmpty", "", "", {}},
        // An empty base: every entry of the other one is a change.
        PairCase{"OldEmpty", "", "A00;CHOLERA\r\n", {"+ A00;CHOLERA"}},
        PairCase{"NewEmpty", "A00;CHOLERA\r\nA01;TYPHOIDE", "", {"- A00;CHOLERA", "- A01;TYPHOIDE"}},
        PairCase{"FinalLineWithoutLineEnd", "A00;CHOLERA\r\nA01;TYPHOIDE\r\n", "A00;CHOLERA\r\nA01;TYPHOIDE", {}},
        PairCase{"CrAloneEndsALine", "A00;CHOLERA\rA01;TYPHOIDE\r", "A00;CHOLERA\r\nA01;TYPHOIDE\r\n", {}},
        // An LF alone is line content: the whole LF text is one line, one entry.
        PairCase{"LfIsLineContent",
                 "A00;CHOLERA\r\nA01;TYPHOIDE\r\n",
                 "A00;CHOLERA\nA01;TYPHOIDE\n",
                 {"~ A00;CHOLERA => CHOLERA\nA01;TYPHOIDE\n", "- A01;TYPHOIDE"}},
        PairCase{"CtrlZEndsTheContent",
                 "A00;CHOLERA\r\n\x1A"
                 "A01;TYPHOIDE\r\n",
                 std::string("A00;CHOLERA\r\nA01;TYPHOIDE\x1A\r\nB15;HEPATITE\r\n\0\0", 44),
                 {"+ A01;TYPHOIDE"}},
        PairCase{"LineLongerThanABlock",
                 "A00;" + Filler(3 * kBlock) + "\r\nA01;TYPHOIDE\r\n",
                 "A01;TYPHOIDE\r\nA00;" + Filler(3 * kBlock) + "Y\r\n",
                 {"~ A00;" + Filler(3 * kBlock) + " => " + Filler(3 * kBlock) + "Y"}},
        // The CR is the block's last byte, its LF the next block's first.
        PairCase{"LineEndAcrossBlocks",
                 "A00;" + Filler(kBlock - 5) + "\r\nA01;TYPHOIDE\r\n",
                 "A00;" + Filler(kBlock - 5) + "\r\nA01;FIEVRE TYPHOIDE\r\n",
                 {"~ A01;TYPHOIDE => FIEVRE TYPHOIDE"}}),
    [](const auto& param) { return std::string(param.param.name); });

// One pair of which a single file is refused. The reason is matched by a fragment, so the French
// sentence around it may change without touching the cases.
struct RefusalCase {
    const char* name;
    std::string oldBase;  // "<folder>" makes a folder, "<missing>" no file
    std::string newBase;
    // The name the outcome must blame: ANCIENNE.CSV for the old base, NOUVELLE.CSV for the new
    // one.
    const char* failedFile;
    const char* reason;  // a part of the reason
    // The limit on bytes held, passed on to the comparison. Lowering it to 4096 lets a file of a
    // few kilobytes go past it.
    std::size_t mostHeld = kMostComparedBytes;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BaseChangesRefusals : public testing::InTempDir, public ::testing::WithParamInterface<RefusalCase> {};

// The markers are compared with the whole content, so only a base made of exactly that text is
// taken for one. It returns void because ASSERT_EQ needs that; a failed assertion leaves this
// function only, and the test calling it goes on.
void Make(const std::string& name, const std::string& content) {
    if (content == "<folder>") {
        ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
    } else if (content != "<missing>") {
        testing::WriteFile(name, content);
    }
}

// The old base is always made first and passed first, so the file blamed also shows that the two
// roles are not mixed up.
TEST_P(BaseChangesRefusals, TellsNothingAndSaysWhy) {
    const RefusalCase& c = GetParam();
    Make("ANCIENNE.CSV", c.oldBase);
    Make("NOUVELLE.CSV", c.newBase);
    Recorder recorder;
    const BaseComparison outcome = CompareBases("ANCIENNE.CSV", "NOUVELLE.CSV", &recorder, c.mostHeld);
    ASSERT_TRUE(outcome.Failed());
    EXPECT_EQ(outcome.failedFile, c.failedFile);
    EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
    // Nothing may have been told, even where the refused part comes after lines that differ: a
    // consumer never has to take back changes it has already shown.
    EXPECT_EQ(recorder.told, std::vector<std::string>{});
}

// The explicit lengths 14 and 3 keep the NUL bytes inside the strings. NewBinaryFarOn puts its NUL
// after 14 + 524288 bytes, thus in the third block. The 4096 limit is met in two ways: the old
// base is refused for its whole size, 27 + 4096 + 4 = 4127 bytes, and the new one for a single
// line of 4 + 8192 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseChangesRefusals,
    ::testing::Values(RefusalCase{"OldMissing", "<missing>", "A00;CHOLERA\r\n", "ANCIENNE.CSV", "introuvable"},
                      RefusalCase{"NewMissing", "A00;CHOLERA\r\n", "<missing>", "NOUVELLE.CSV", "introuvable"},
                      RefusalCase{"OldIsAFolder", "<folder>", "A00;CHOLERA\r\n", "ANCIENNE.CSV", "dossier"},
                      RefusalCase{"NewIsAFolder", "A00;CHOLERA\r\n", "<folder>", "NOUVELLE.CSV", "dossier"},
                      RefusalCase{"OldBinary", std::string("A00;CHO\0LERA\r\n", 14), "A00;CHOLERA\r\n", "ANCIENNE.CSV",
                                  "octets nuls"},
                      // Refused before its first lines, which hold changes, are told.
                      RefusalCase{"NewBinaryFarOn", "A00;CHOLERA\r\n",
                                  "A01;TYPHOIDE\r\n" + Filler(2 * kBlock) + std::string("\0\r\n", 3), "NOUVELLE.CSV",
                                  "octets nuls"},
                      RefusalCase{"OldTooLargeToHold", "A00;CHOLERA\r\nA01;TYPHOIDE\r\n" + Filler(4096) + ";X\r\n",
                                  "A00;CHOLERA\r\n", "ANCIENNE.CSV", "trop grande", 4096},
                      RefusalCase{"NewLineTooLong", "A00;CHOLERA\r\n", "A00;CHOLERA\r\nA01;" + Filler(8192) + "\r\n",
                                  "NOUVELLE.CSV", "une ligne", 4096}),
    [](const auto& param) { return std::string(param.param.name); });

class BaseChangesStop : public testing::InTempDir {};

// The old base's two codes are both gone from the new one, so a full run would tell three
// additions and two removals. Answering false at the second addition must hold back B03 and the
// removals as well.
TEST_F(BaseChangesStop, TheConsumerStopsTheComparison) {
    testing::WriteFile("ANCIENNE.CSV", "A00;CHOLERA\r\nA01;TYPHOIDE\r\n");
    testing::WriteFile("NOUVELLE.CSV", "B01;VARICELLE\r\nB02;ZONA\r\nB03;VARIOLE\r\n");
    Recorder recorder(2);
    const BaseComparison outcome = CompareBases("ANCIENNE.CSV", "NOUVELLE.CSV", &recorder);
    // A stop asked for by the consumer is not a failure; the two are told apart by separate
    // members of the outcome.
    EXPECT_FALSE(outcome.Failed());
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(recorder.told, (std::vector<std::string>{"+ B01;VARICELLE", "+ B02;ZONA"}));
}

// The rules written plainly: a base as its entries in order, each code's k-th line keyed by
// (code, k), and the changes from the map of one base's keys to the other's.
struct ModelEntry {
    // Must hold no ';', since the first one on a line ends the code. The label may hold some, as
    // "HEPATITE; AIGUE" does.
    std::string code;
    std::string label;
};

// Looks up each new key in the old map for additions and relabellings, then each old key in the
// new map for removals. The texts have the form Recorder writes, so the two lists compare
// directly.
std::vector<std::string> ModelChanges(const std::vector<ModelEntry>& oldEntries,
                                      const std::vector<ModelEntry>& newEntries) {
    using Key = std::pair<std::string, int>;
    // Numbers the lines of each code from 0, so that every key is unique and no entry is lost when
    // the maps are built. The codes A00, A01, A00 give (A00, 0), (A01, 0) and (A00, 1).
    const auto keyed = [](const std::vector<ModelEntry>& entries) {
        std::map<std::string, int> seen;
        std::vector<std::pair<Key, std::string>> out;
        // A code not seen before gets a zero from operator[], and the increment after reading
        // leaves the next number ready.
        for (const ModelEntry& e : entries) out.push_back({{e.code, seen[e.code]++}, e.label});
        return out;
    };
    const auto oldKeyed = keyed(oldEntries);
    const auto newKeyed = keyed(newEntries);
    const std::map<Key, std::string> oldMap(oldKeyed.begin(), oldKeyed.end());
    const std::map<Key, std::string> newMap(newKeyed.begin(), newKeyed.end());
    std::vector<std::string> told;
    // Walks the vector, not the map: the map is sorted by code, while changes are told in the
    // order of the base's lines.
    for (const auto& [key, label] : newKeyed) {
        const auto old = oldMap.find(key);
        if (old == oldMap.end()) {
            told.push_back("+ " + key.first + ";" + label);
        } else if (old->second != label) {
            told.push_back("~ " + key.first + ";" + old->second + " => " + label);
        }
    }
    // A second pass, as removals come after all additions and relabellings. It follows the old
    // base's order, the only one in which these entries have a place.
    for (const auto& [key, label] : oldKeyed)
        if (newMap.count(key) == 0) told.push_back("- " + key.first + ";" + label);
    return told;
}

// A base of entries with lines that are none among them, written with the line ends of the rules
// (CR LF or CR alone, the last one maybe missing, maybe a Ctrl-Z and bytes after it).
std::string Written(const std::vector<ModelEntry>& entries, std::mt19937& random, std::int64_t& otherLines) {
    std::string bytes;
    // One line end in four is a CR alone. No entry starts with an LF, so such a CR never joins
    // with the next line into a CR LF.
    const auto lineEnd = [&] { return random() % 4 == 0 ? "\r" : "\r\n"; };
    for (const ModelEntry& e : entries) {
        // The extra line is empty or a remark without ';', so it must be counted but not compared.
        // It always goes before an entry, so the last line written is always an entry.
        if (random() % 8 == 0) {
            bytes += random() % 2 == 0 ? "" : "* REMARQUE";
            bytes += lineEnd();
            ++otherLines;
        }
        bytes += e.code + ";" + e.label + lineEnd();
    }
    // Cuts two bytes or one, according to the last line end. The test for no entries comes first
    // because the size would then be 0 and the subtraction would wrap around. As the last line is
    // an entry, never an empty line, the cut does not change the count of other lines.
    if (!entries.empty() && random() % 3 == 0) bytes.resize(bytes.size() - (bytes.ends_with("\r\n") ? 2 : 1));
    // Drawn codes all start with 'A', so a Z99 among the changes can only come from reading past
    // the Ctrl-Z. When the last line end was cut, the Ctrl-Z directly follows the last label.
    if (random() % 4 == 0)
        bytes +=
            "\x1A"
            "Z99;APRES LA FIN\r\n";
    return bytes;
}

std::vector<ModelEntry> RandomEntries(std::mt19937& random, std::size_t most) {
    static const char* const kLabels[] = {"CHOLERA", "TYPHOIDE", "CHOLERA SAI", "", "HEPATITE; AIGUE", "Dengue"};
    // Adding 1 makes `most` itself possible, and 0 gives an empty base.
    std::vector<ModelEntry> entries(random() % (most + 1));
    for (ModelEntry& e : entries) {
        // The codes run from A0 to A39 once the letter is put in front, so a list of more than 40
        // entries must repeat some.
        e.code = std::to_string(random() % 40);  // few codes: repeats are common
        e.code.insert(0, 1, 'A');
        // The labels include an empty one, one holding a ';' and one in small letters, so the
        // comparison has to take them byte for byte.
        e.label = kLabels[random() % std::size(kLabels)];
    }
    return entries;
}

// The old base made from the new one changed a little, or drawn afresh.
std::vector<ModelEntry> Successor(std::vector<ModelEntry> entries, std::mt19937& random) {
    // Works on its own copy of the old entries and returns the new ones. About one label in six
    // changes; "CHOLERA" becomes "CHOLERA SAI", itself a label that may be drawn.
    for (ModelEntry& e : entries)
        if (random() % 6 == 0) e.label += " SAI";
    std::vector<ModelEntry> more = RandomEntries(random, 10);
    // The modulus is size + 1 so that an entry may also go at the end, and so that it is not 0 for
    // an empty list. An inserted entry that repeats a code shifts the numbers of that code's later
    // lines.
    for (ModelEntry& e : more) entries.insert(entries.begin() + random() % (entries.size() + 1), e);
    // Drops up to three entries. Emptiness is tested before each one, since the erase takes a
    // remainder by the size.
    for (std::size_t drop = random() % 4; drop > 0 && !entries.empty(); --drop)
        entries.erase(entries.begin() + random() % entries.size());
    // A full shuffle changes nothing for codes that occur once, but pairs the lines of a repeated
    // code differently.
    if (random() % 5 == 0) std::shuffle(entries.begin(), entries.end(), random);
    return entries;
}

class BaseChangesModel : public testing::InTempDir {};

// Each seed starts a new generator, so the seed named in a failure is enough to draw the same two
// bases again. The draws must keep their order, since each depends on those before it.
TEST_F(BaseChangesModel, SeededBasesAgreeWithTheModel) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        const std::vector<ModelEntry> oldEntries = RandomEntries(random, 60);
        const std::vector<ModelEntry> newEntries =
            random() % 4 == 0 ? RandomEntries(random, 60) : Successor(oldEntries, random);
        // Written adds to these counts, so they start from 0 for each seed.
        std::int64_t oldOther = 0, newOther = 0;
        testing::WriteFile("ANCIENNE.CSV", Written(oldEntries, random, oldOther));
        testing::WriteFile("NOUVELLE.CSV", Written(newEntries, random, newOther));
        Recorder recorder;
        const BaseComparison outcome = CompareBases("ANCIENNE.CSV", "NOUVELLE.CSV", &recorder);
        ASSERT_FALSE(outcome.Failed()) << "seed " << seed << ": " << outcome.reason;
        // The model gets the entries, not the files. The remarks, mixed line ends and bytes after
        // the Ctrl-Z that Written adds must therefore leave the changes as they are.
        const std::vector<std::string> expected = ModelChanges(oldEntries, newEntries);
        ASSERT_EQ(recorder.told, expected) << "seed " << seed;
        ASSERT_EQ(outcome.counts, CountsOf(expected)) << "seed " << seed;
        ASSERT_EQ(outcome.oldOtherLines, oldOther) << "seed " << seed;
        ASSERT_EQ(outcome.newOtherLines, newOther) << "seed " << seed;
    }
}

// The sentence an import's summary ends with, French counts and all.
TEST(ChangesSentence, SaysEachCount) {
    // The three numbers are added, removed and relabelled, in that order. French keeps the
    // singular for 0 as for 1, so the plural starts at 2, and each count agrees on its own. Three
    // zeros have a sentence of their own.
    const std::pair<BaseChangeCounts, std::string> cases[] = {
        {{1, 0, 0}, "1 code nouveau, 0 supprimé, 0 libellé modifié par rapport à l'ancienne base.\n"},
        {{2, 1, 3}, "2 codes nouveaux, 1 supprimé, 3 libellés modifiés par rapport à l'ancienne base.\n"},
        {{0, 12, 1}, "0 code nouveau, 12 supprimés, 1 libellé modifié par rapport à l'ancienne base.\n"},
        {{0, 0, 0}, "Aucun code ni aucun libellé n'a changé par rapport à l'ancienne base.\n"},
    };
    for (const auto& [counts, sentence] : cases) EXPECT_EQ(ChangesSentence(counts), sentence);
}

class ReplacedBaseChangesTest : public testing::InTempDir {};

TEST_F(ReplacedBaseChangesTest, FromTheKeptCopyAndTheNewBase) {
    testing::WriteFile("CIM97-2026-12-14.CSV", "A00;CHOLERA\r\nA01;TYPHOIDE\r\n");
    // Against the kept copy, A00 has a new label, A01 is gone, and B15 and B16 are new: 2 added, 1
    // removed, 1 relabelled.
    testing::WriteFile("CIM97.CSV", "A00;CHOLERA SAI\r\nB15;HEPATITE A\r\nB16;HEPATITE B\r\n");
    ImportRequest request;
    request.targetName = "CIM97.CSV";
    ImportOutcome outcome;
    EXPECT_EQ(ReplacedBaseChanges(request, outcome), "");  // no copy kept: a base created
    outcome.keptCopy = "CIM97-2026-12-14.CSV";
    EXPECT_EQ(ReplacedBaseChanges(request, outcome),
              "2 codes nouveaux, 1 supprimé, 1 libellé modifié par rapport à l'ancienne base.\n");
    // This copy was never written, so the comparison fails. The failure comes back as a sentence
    // naming the file, not as an empty text that would read as "no base replaced".
    outcome.keptCopy = "CIM97-2026-12-15.CSV";
    EXPECT_EQ(ReplacedBaseChanges(request, outcome),
              "L'ancienne base n'a pas pu être comparée à la nouvelle (« CIM97-2026-12-15.CSV ») : fichier ou "
              "dossier introuvable.\n");
}

}  // namespace
}  // namespace talvane
