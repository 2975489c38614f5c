// Lists no one meant to write — seeded random bytes, and the fixtures with bytes flipped, put in,
// taken out or repeated, and quotes, separators and line ends spliced in — through every step of
// an import: the layout detection, the preview, the column guess and the import itself. None may
// crash or hang; a base written is well formed; a refusal leaves the folder as it was.

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ColumnGuess.h"
#include "DelimitedText.h"
#include "EscapedBytes.h"
#include "Import.h"
#include "ImportModel.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using namespace std::string_view_literals;
using testing::EscapedBytes;

constexpr std::uint32_t kSeed = 20261215;
constexpr int kRounds = 600;
constexpr std::size_t kFaultsShown = 8;
// Enough of a fixture to hold all its kinds of lines; the mutations need no more.
constexpr std::size_t kMostFixtureBytes = 64 * 1024;

const std::string kListName = "liste.txt";
const std::string kBaseName = "CIM97.CSV";
// One line: no new base has fewer than half of its lines, which an import may ask about.
const std::string kOldBase = "Z99;ANCIENNE BASE\r\n";

// The bytes that split, quote, end or spoil a list, and a character cut in two.
constexpr std::array<std::string_view, 16> kSplices = {
    "\""sv,   "\"\""sv, ";"sv,  "|"sv,    "\t"sv,   ","sv, "\r"sv,           "\n"sv,
    "\r\n"sv, "\x1A"sv, "\0"sv, "\xFF"sv, "\xC3"sv, " "sv, "\xEF\xBB\xBF"sv, "\xC2\xA0"sv,
};
constexpr std::array<char, 4> kSeparators = {';', '|', '\t', ','};

// The fixtures' bytes, in the order of their names.
std::vector<std::string> Fixtures() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(TALVANE_IMPORT_FIXTURES))
        if (entry.is_regular_file()) paths.push_back(entry.path());
    std::ranges::sort(paths);
    std::vector<std::string> fixtures;
    for (const auto& path : paths) fixtures.push_back(testing::ReadFile(path).substr(0, kMostFixtureBytes));
    return fixtures;
}

class Drawer {
public:
    explicit Drawer(int round) {
        std::seed_seq seed{kSeed, static_cast<std::uint32_t>(round)};
        random_.seed(seed);
    }

    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

    std::string RandomBytes() {
        std::string bytes;
        for (std::size_t length = Pick(400); length > 0; --length) {
            if (Chance(40)) {
                bytes += kSplices[Pick(kSplices.size())];
            } else if (Chance(50)) {
                bytes.push_back(static_cast<char>('A' + Pick(26)));
            } else {
                bytes.push_back(static_cast<char>(Pick(256)));
            }
        }
        return bytes;
    }

    std::string Mutated(std::string bytes) {
        for (std::size_t mutations = 1 + Pick(8); mutations > 0; --mutations) {
            const std::size_t at = Pick(bytes.size() + 1);
            const std::size_t length = std::min(1 + Pick(16), bytes.size() - at);
            switch (Pick(5)) {
                case 0:
                    if (at < bytes.size()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << Pick(8)));
                    break;
                case 1:
                    bytes.insert(at, 1, static_cast<char>(Pick(256)));
                    break;
                case 2:
                    bytes.erase(at, length);
                    break;
                case 3:
                    bytes.insert(at, bytes.substr(at, length));
                    break;
                default:
                    bytes.insert(at, kSplices[Pick(kSplices.size())]);
            }
        }
        return bytes;
    }

    LayoutChoices Choices() {
        LayoutChoices choices;
        if (Chance(20)) choices.encoding = Chance(50) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        if (Chance(20)) choices.separator = kSeparators[Pick(kSeparators.size())];
        if (Chance(20)) choices.quoted = Chance(50);
        if (Chance(20)) choices.header = Chance(50);
        return choices;
    }

    TextLayout Layout() {
        TextLayout layout;
        layout.encoding = Chance(50) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        layout.separator = kSeparators[Pick(kSeparators.size())];
        layout.quoted = Chance(50);
        layout.header = Chance(30);
        return layout;
    }

private:
    std::mt19937 random_;
};

// Why a base is not made of `CODE;LABEL` lines each ended by CR LF, with a code, and a code and
// label in the bases' form; empty when it is.
std::string Malformed(const std::string& base) {
    if (base.empty()) return "the base written is empty";
    for (std::size_t start = 0, number = 1; start < base.size(); ++number) {
        const std::size_t end = base.find("\r\n", start);
        if (end == std::string::npos) return "line " + std::to_string(number) + " has no CR LF";
        const std::string_view line = std::string_view(base).substr(start, end - start);
        start = end + 2;
        const std::string where = "line " + std::to_string(number) + " " + EscapedBytes(line);
        if (line.find_first_of("\r\n\x1A\0"sv) != std::string_view::npos) return where + " holds CR, LF, Ctrl-Z or NUL";
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string_view::npos) return where + " has no ';'";
        if (semicolon == 0) return where + " has no code";
        for (const std::string_view text : {line.substr(0, semicolon), line.substr(semicolon + 1)}) {
            if (text.starts_with(' ') || text.ends_with(' '))
                return where + ": a space at one end of its code or label";
            if (text.find("  ") != std::string_view::npos) return where + ": two spaces in a row";
        }
    }
    return {};
}

// The files of the working folder and their bytes.
std::map<std::string, std::string> FolderNow() {
    std::map<std::string, std::string> files;
    for (const std::string& name : testing::FilesHere()) files[name] = testing::ReadFile(name);
    return files;
}

class ImportFuzzTest : public testing::InTempDir {};

TEST_F(ImportFuzzTest, NoListCrashesWritesAMalformedBaseOrLeavesAnythingBehind) {
    const std::vector<std::string> fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    int faults = 0, written = 0, refused = 0;
    for (int round = 0; round < kRounds; ++round) {
        Drawer draw(round);
        const std::string bytes =
            draw.Chance(30) ? draw.RandomBytes() : draw.Mutated(fixtures[draw.Pick(fixtures.size())]);
        const LayoutChoices choices = draw.Choices();
        const bool wholeSample = draw.Chance(50);
        const DetectedLayout fromBytes = DetectLayout(bytes, wholeSample, choices);

        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
        // The list is now and then the base itself, read to its end before it is replaced.
        const bool listIsTheBase = draw.Chance(10);
        const std::string& listName = listIsTheBase ? kBaseName : kListName;
        testing::WriteFile(listName, bytes);
        if (!listIsTheBase && draw.Chance(50)) testing::WriteFile(kBaseName, kOldBase);

        const DetectedLayout found = DetectFileLayout(listName, choices);
        const TextLayout layout = found.failure || draw.Chance(25) ? draw.Layout() : found.layout;
        const std::size_t previewed = 1 + draw.Pick(30);
        const Preview preview = ReadFirstRecords(listName, layout, previewed);
        const ColumnGuess guess = GuessColumns(preview.records, layout.header);

        ImportRequest request;
        request.sourcePath = listName;
        request.targetName = kBaseName;
        request.layout = layout;
        request.codeColumn = draw.Chance(25) ? draw.Pick(4) : guess.code;
        request.labelColumns = {draw.Chance(25) ? draw.Pick(5) : guess.label};
        if (draw.Chance(30)) request.labelColumns.push_back(draw.Pick(5));
        request.form = draw.Chance(80) ? LabelForm::Capitals : LabelForm::AsWritten;
        request.day = "2026-12-14";
        const std::map<std::string, std::string> before = FolderNow();
        const ImportOutcome outcome = ImportBase(request);

        std::string fault;
        if (!fromBytes.failure && fromBytes.layout.columns < 2) fault = "a layout found with fewer than two columns";
        if (!found.failure && found.layout.columns < 2) fault = "a layout found with fewer than two columns";
        if (preview.records.size() > previewed) fault = "a preview of more records than asked";
        for (const auto& record : preview.records)
            for (const std::string& field : record)
                if (!testing::IsWellFormedUtf8(field))
                    fault = "a field of the preview not in UTF-8: " + EscapedBytes(field);
        if (outcome.failure || outcome.stopped) {
            ++refused;
            if (outcome.failure.fileName.empty()) fault = "a refusal names no file: " + outcome.failure.reason;
            if (FolderNow() != before) fault = "refused (" + outcome.failure.reason + ") but the folder changed";
        } else {
            ++written;
            const std::string base = testing::ReadFile(kBaseName);
            if (const std::string malformed = Malformed(base); !malformed.empty())
                fault = malformed + ", in the base " + EscapedBytes(base);
        }
        if (fault.empty()) continue;
        if (++faults <= static_cast<int>(kFaultsShown)) {
            std::string labels;
            for (const std::size_t column : request.labelColumns) labels += " " + std::to_string(column);
            ADD_FAILURE() << "seed " << kSeed << ", round " << round << ": " << fault << "\n  "
                          << (layout.encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252") << ", separator "
                          << EscapedBytes(std::string(1, layout.separator))
                          << (layout.quoted ? ", quoted" : ", not quoted") << (layout.header ? ", header" : "")
                          << ", code column " << request.codeColumn << ", label columns" << labels
                          << (request.form == LabelForm::Capitals ? ", capitals" : ", as written")
                          << (listIsTheBase ? ", the list is the base" : "") << "\n  list " << EscapedBytes(bytes);
        }
    }
    EXPECT_EQ(faults, 0);
    // Both ways out were taken often enough for the checks on each to have been made.
    EXPECT_GT(written, kRounds / 10);
    EXPECT_GT(refused, kRounds / 10);
}

}  // namespace
}  // namespace talvane
