// The demo bases are data kept as they ship: this checks their format, their size and the example
// queries the README promises.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string code;
    std::string label;
};

// Binary mode keeps each CR LF as it stands in the file, which the format checks depend on. A file
// that cannot be opened gives an empty string, reported by the caller's check for emptiness.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits the base into entries, failing the test on any line that breaks the format:
// CR LF after every line, exactly one ';', a code of the base's pattern, an upper-case ASCII label.
std::vector<Entry> Entries(const std::string& name, const std::regex& codePattern) {
    const std::string bytes = ReadAll(std::string(TALVANE_DEMO_DIR) + "/" + name);
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(bytes.ends_with("\r\n")) << name;
    // The first character must be a letter or a digit, so an empty label or one with a leading
    // space does not match. That match is tested first below, which keeps back() from being called
    // on an empty label.
    static const std::regex label(R"([A-Z0-9][A-Z0-9 ,.'()/+-]*)");
    std::vector<Entry> entries;
    std::set<std::string> codes;
    std::string previous;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        // Bytes without a closing CR LF are reported but never become an entry.
        if (end == std::string::npos) {
            ADD_FAILURE() << name << ": bytes after the last CR LF";
            break;
        }
        const std::string line = bytes.substr(start, end - start);
        // Steps over the CR LF before any check can skip the line, so that the loop always
        // advances. In "AB\r\nCD\r\n" the first end is 2 and the next start 4.
        start = end + 2;
        const std::size_t semicolon = line.find(';');
        // Such a line cannot be split in two and is left out of the result. A bad code or label
        // further down only fails the test, and its entry is still kept.
        if (semicolon == std::string::npos || line.find(';', semicolon + 1) != std::string::npos) {
            ADD_FAILURE() << name << ": a line needs exactly one ';': " << line;
            continue;
        }
        Entry entry{line.substr(0, semicolon), line.substr(semicolon + 1)};
        EXPECT_TRUE(std::regex_match(entry.code, codePattern)) << name << ": bad code " << line;
        EXPECT_TRUE(std::regex_match(entry.label, label) && entry.label.back() != ' ' &&
                    entry.label.find("  ") == std::string::npos)
            << name << ": label must be upper-case ASCII without accents or stray spaces: " << line;
        EXPECT_TRUE(codes.insert(entry.code).second) << name << ": duplicate code " << entry.code;
        // Starts from an empty string, which sorts below any code. The order is that of the bytes
        // with a prefix first: "A00", "A00.0", "A01".
        EXPECT_LT(previous, entry.code) << name << ": codes must ascend";
        previous = entry.code;
        // The entry is moved from here, so its code has to be copied into the set and into
        // previous before this.
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Lines holding every main term, or every synonym term.
int Answers(const std::vector<Entry>& entries, const std::vector<std::string>& main,
            const std::vector<std::string>& synonym) {
    int found = 0;
    for (const Entry& entry : entries) {
        // The code is part of the searched text, so a term may be found in it as well as in the
        // label.
        const std::string line = entry.code + ";" + entry.label;
        auto allIn = [&](const std::vector<std::string>& terms) {
            // An empty list must match nothing. Without this the loop below would find no missing
            // term and return true, and a query with no synonyms would count every line of the
            // base.
            if (terms.empty()) return false;
            for (const std::string& term : terms)
                if (line.find(term) == std::string::npos) return false;
            return true;
        };
        // A line that satisfies both lists counts once.
        if (allIn(main) || allIn(synonym)) ++found;
    }
    return found;
}

TEST(DemoBases, DiagnosesCoverEveryChapter) {
    const auto entries = Entries("CIM97.CSV", std::regex(R"([A-Z][0-9]{2}(\.[0-9])?)"));
    EXPECT_GE(entries.size(), 1100u);
    std::set<std::string> codes;
    std::set<char> letters;
    for (const Entry& entry : entries) {
        // All codes are gathered before the second pass looks any up, so the category check does
        // not depend on the order of the lines.
        codes.insert(entry.code);
        letters.insert(entry.code[0]);
    }
    for (const Entry& entry : entries) {
        // A code with a dot needs its category as a line of its own: "S72.0" requires "S72".
        if (const auto dot = entry.code.find('.'); dot != std::string::npos) {
            EXPECT_TRUE(codes.count(entry.code.substr(0, dot))) << entry.code << " has no category line";
        }
    }
    // U is the one letter the classification leaves unused.
    for (char letter : std::string("ABCDEFGHIJKLMNOPQRSTVWXYZ")) EXPECT_TRUE(letters.count(letter)) << letter;
}

TEST(DemoBases, ProceduresAreWellFormed) {
    EXPECT_GE(Entries("CDAM97.CSV", std::regex(R"([A-Z]{2}[0-9]{3})")).size(), 320u);
}

TEST(DemoBases, ReadmeQueriesGiveTheirCounts) {
    // The code patterns belong to the two tests above, so ".*" stands in for them here. The other
    // format checks of Entries still run.
    const auto cim = Entries("CIM97.CSV", std::regex(".*"));
    const auto cdam = Entries("CDAM97.CSV", std::regex(".*"));
    EXPECT_EQ(Answers(cim, {"FRACTURE", "FEMUR"}, {}), 7);
    EXPECT_EQ(Answers(cim, {"FRACTURE", "FEMUR", "COL"}, {}), 1);
    EXPECT_EQ(Answers(cim, {"FRACTURE"}, {"LUXATION"}), 160);
    EXPECT_EQ(Answers(cdam, {"HERNIE", "INGUINALE"}, {}), 5);
}

}  // namespace
