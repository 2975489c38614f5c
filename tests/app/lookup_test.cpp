// "talvane cherche": the look-up run as a user runs it, a whole process with no display.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "LineParts.h"
#include "LookupProcess.h"
#include "RecordingSink.h"

namespace talvane {
namespace {

using testing::Outcome;
using testing::Talvane;

// arguments is the whole command line after the program's name. status is 0 when something is
// found or counted, 1 when nothing is, 2 when the look-up is refused.
struct LookupCase {
    const char* name;
    const char* arguments;
    int status;
    const char* out;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// Five lines, the number "--lignes" must give. The fourth has the byte C9, a capital E with an
// acute accent in Windows-1252, in its code and in its label, for the cases on accents and on the
// output's encoding.
const char* const kBase =
    "S72;FRACTURE DU FEMUR\r\n"
    "S72.0;FRACTURE DU COL DU FEMUR\r\n"
    "S43;LUXATION DE L'EPAULE\r\n"
    "\xC9T;LIBELL\xC9 ACCENTU\xC9\r\n"
    "Z99;AUTRE\r\n";

// The single tests below share this fixture without its parameter. The folder starts without a
// base, so each test writes what it needs.
class LookupTest : public testing::InTempDir, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, PrintsTheAnswersAndTellsByItsStatus) {
    testing::WriteFile("CIM97.CSV", kBase);
    testing::WriteFile("CDAM97.CSV", "AB001;ACTE\r\n");
    const LookupCase& c = GetParam();
    const Outcome run = Talvane(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // Two conditions in one: a refusal must say something, and a look-up that was carried out must
    // say nothing, even with status 1. A case added here that finds nothing must therefore use a
    // term without any suggestion, such as ZZZ.
    EXPECT_EQ(run.err.empty(), c.status != 2) << run.err;
    EXPECT_FALSE(std::filesystem::exists("OUT.CSV")) << "only --stocker writes the answers";
    // A look-up must leave the base as it was, byte for byte.
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), kBase);
}

// Lowering touches A to Z alone: "libellé" is raised to match the byte C9, and the answer comes
// back as "libell" followed by the capital accented letter. In "SynonymWidens" COL finds S72.0 and
// LUXATION adds S43, in the base's order. The last case is refused for its second character: the
// euro sign exists in Windows-1252, the check mark does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(
        LookupCase{"OneTermLowerCaseTyped", "cherche femur", 0,
                   "S72;fracture du femur\nS72.0;fracture du col du femur\n"},
        LookupCase{"FurtherTermsNarrow", "cherche FRACTURE FEMUR COL", 0, "S72.0;fracture du col du femur\n"},
        LookupCase{"SynonymWidens", "cherche COL --synonyme LUXATION", 0,
                   "S72.0;fracture du col du femur\nS43;luxation de l'epaule\n"},
        LookupCase{"SynonymAlone", "cherche --synonyme EPAULE", 0, "S43;luxation de l'epaule\n"},
        LookupCase{"AccentRaisedAndShownInUtf8", "cherche 'libellé'", 0, "\xC3\x89T;libell\xC3\x89 accentu\xC3\x89\n"},
        LookupCase{"Cp1252Output", "cherche --cp1252 ACCENTU", 0, "\xC9T;libell\xC9 accentu\xC9\n"},
        LookupCase{"RawLinesEndAsInTheBases", "cherche --brut 'S72.0'", 0, "S72.0;FRACTURE DU COL DU FEMUR\r\n"},
        LookupCase{"AccentsIgnoredAsTheWindowCan", "cherche --sans-accents 'fémur' du", 0,
                   "S72;fracture du femur\nS72.0;fracture du col du femur\n"},
        LookupCase{"CountOnly", "cherche --compte FEMUR", 0, "2\n"}, LookupCase{"NothingFound", "cherche ZZZ", 1, ""},
        LookupCase{"CountOfNothing", "cherche --compte ZZZ", 1, "0\n"},
        LookupCase{"ProceduresBase", "cherche --actes ACTE", 0, "AB001;acte\n"},
        LookupCase{"BaseLinesCountedAsTheWindowDoes", "cherche --lignes", 0, "5\n"},
        LookupCase{"NoTerm", "cherche", 2, ""}, LookupCase{"FourTerms", "cherche A B C D", 2, ""},
        LookupCase{"UnknownOption", "cherche --vite A", 2, ""},
        LookupCase{"CharacterNoBaseCanHold", "cherche '\xE2\x82\xAC\xE2\x9C\x93'", 2, ""}),
    [](const auto& param) { return std::string(param.param.name); });

// A term's bytes as searched: strict UTF-8, else Windows-1252 (a Latin-1 terminal).
struct EncodingCase {
    const char* name;
    const char* term;  // bytes as the terminal gives them
    int status;
    const char* out;  // the lines found, as in the base (--brut --cp1252)
    // Looked for anywhere in the message. An empty text is stricter: standard error must then be
    // empty.
    const char* err;  // part of the message, when refused
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class TermEncodingTest : public testing::InTempDir, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(TermEncodingTest, SearchesTheTermsBytesOrRefusesIt) {
    // The lines are chosen to be found by a decoder that is too lenient. C1 81 is an overlong form
    // of the letter A and C0 BB one of the semicolon; decoded that way, the terms would match
    // "FRACTURE" in S72 and "1;C" in K1. Q1 holds C1 81 as such, and T1 a lone C3, the start of a
    // sequence that never ends.
    testing::WriteFile("CIM97.CSV",
                       "S72;FRACTURE DU F\xC9MUR\r\n"
                       "K1;TYPE 1;C\r\n"
                       "Q1;FR\xC1\x81"
                       "CTURE\r\n"
                       "T1;F\xC3 TRONQUE\r\n");
    const EncodingCase& c = GetParam();
    // Single quotes carry the bytes through the shell unchanged, so a term may not contain a quote
    // itself. With --brut --cp1252 the output shows the base's own bytes, without a conversion
    // that could hide a difference.
    const Outcome run = Talvane(std::string("cherche --brut --cp1252 '") + c.term + "'");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // The empty text needs its own branch: searching for it in any message would succeed.
    if (c.err[0] == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Terms, TermEncodingTest,
                         ::testing::Values(EncodingCase{"Utf8", "f\xC3\xA9mur", 0, "S72;FRACTURE DU F\xC9MUR\r\n", ""},
                                           EncodingCase{"Latin1ByteReadAsWindows1252", "f\xE9mur", 0,
                                                        "S72;FRACTURE DU F\xC9MUR\r\n", ""},
                                           EncodingCase{"OverlongLetterIsNotA",
                                                        "FR\xC1\x81"
                                                        "CTURE",
                                                        0,
                                                        "Q1;FR\xC1\x81"
                                                        "CTURE\r\n",
                                                        ""},
                                           EncodingCase{"OverlongSemicolon",
                                                        "1\xC0\xBB"
                                                        "C",
                                                        1, "",
                                                        "essayez 1A\xC2\xBB"
                                                        "C (ou --sans-accents)"},
                                           EncodingCase{"OverlongNul", "\xC0\x80", 1, "", "essayez A\xE2\x82\xAC"},
                                           EncodingCase{"Surrogate", "\xED\xA0\x80", 1, "", "essayez I"},
                                           EncodingCase{"BeyondU10FFFF", "\xF4\x90\x80\x80", 1, "", "essayez O"},
                                           EncodingCase{"TruncatedSequence", "F\xC3", 0, "T1;F\xC3 TRONQUE\r\n", ""},
                                           EncodingCase{"CharacterNoBaseCanHold", "\xE2\x9C\x93", 2, "",
                                                        "le terme « \xE2\x9C\x93 » contient un caractère qu'une base"},
                                           EncodingCase{"UnknownOptionShownEscaped", "--vite\xE9\x01", 2, "",
                                                        "option inconnue « --vite\\xE9\\x01 »"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Looks for the options' names and leaves the wording of the help free; an option added to the
// program is covered once its name is put in this list.
TEST_F(LookupTest, HelpDescribesTheOptions) {
    const Outcome run = Talvane("cherche --aide");
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--base", "--actes", "--synonyme", "--compte", "--lignes", "--cp1252", "--stocker",
                               "--sans-accents", "--categorie"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST_F(LookupTest, BaseThatCannotBeReadIsNamedWithItsFolderAndReason) {
    const Outcome missing = Talvane("cherche --base NOPE.CSV A");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("« NOPE.CSV »"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find(std::filesystem::current_path().string()), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("fichier ou dossier introuvable"), std::string::npos) << missing.err;

    // The two quotes reach the program as an empty argument, which is told apart from a file that
    // does not exist.
    const Outcome unnamed = Talvane("cherche --base '' A");
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_NE(unnamed.err.find("--base attend un nom de fichier"), std::string::npos) << unnamed.err;

    // A working folder removed under the look-up: no folder to name.
    std::filesystem::create_directory("gone");
    // cd takes place in the shell that std::system starts, so the test keeps its own folder. The
    // folder is removed by the name ../gone because rmdir refuses ".". The message goes to the
    // folder above, the current one being gone.
    const int removed = std::system(
        ("cd gone && rmdir ../gone && '" + std::string(TALVANE_PROGRAM) + "' cherche A 2> ../lookup.err").c_str());
    // std::system returns a wait status, from which the exit status has to be extracted before it
    // is compared with 2.
    EXPECT_EQ(WEXITSTATUS(removed), 2);
    EXPECT_NE(testing::ReadFile("lookup.err").find("(dossier courant introuvable)"), std::string::npos)
        << testing::ReadFile("lookup.err");

    // Here the name exists, so the reason given must differ from that of a missing file.
    std::filesystem::create_directory("DIR.CSV");
    const Outcome directory = Talvane("cherche --base DIR.CSV --lignes");
    EXPECT_EQ(directory.status, 2);
    EXPECT_NE(directory.err.find("c'est un dossier"), std::string::npos) << directory.err;
}

TEST_F(LookupTest, StoredAnswersAreTheWindowsOwn) {
    // A copy of the demo's base, so that the run and its OUT.CSV stay in the test's folder.
    const std::string base = testing::ReadFile(std::string(TALVANE_DEMO_DIR) + "/CIM97.CSV");
    testing::WriteFile("CIM97.CSV", base);
    const Outcome run = Talvane("cherche --stocker FRACTURE --synonyme LUXATION");
    EXPECT_EQ(run.status, 0) << run.err;
    // Kept in memory before the search below, which works in the same folder and with the same
    // file name.
    const std::string stored = testing::ReadFile("OUT.CSV");

    // The same query put to the core without the command line: the first three fields are the
    // terms, the last three the synonyms, so LUXATION is the fourth.
    SearchState state;
    state.CurrentSourceFile = "CIM97.CSV";
    testing::RecordingSink sink;
    testing::RunSearch(state, {"FRACTURE", "", "", "LUXATION", "", ""}, sink);
    EXPECT_EQ(sink.calls.back(), "finish 160");
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), stored);
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), base);

    // Over the previous answers, as in the window, nothing is stored.
    const Outcome narrowed = Talvane("cherche --stocker --base OUT.CSV --compte COL");
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), stored);
    // Nor over a file of that name elsewhere; the look-up says so.
    std::filesystem::create_directory("ailleurs");
    // It is the file's name that counts and not its folder: a base called OUT.CSV in another
    // folder also prevents storing. The answer is still printed and the status stays 0; the
    // message is the only sign.
    testing::WriteFile("ailleurs/OUT.CSV", "K1;COL\r\n");
    const Outcome elsewhere = Talvane("cherche --stocker --base ailleurs/OUT.CSV COL");
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
    EXPECT_EQ(elsewhere.out, "K1;col\n");
    EXPECT_NE(elsewhere.err.find("« ailleurs/OUT.CSV » porte le nom des réponses : elles ne sont pas enregistrées"),
              std::string::npos)
        << elsewhere.err;
    EXPECT_EQ(testing::ReadFile("ailleurs/OUT.CSV"), "K1;COL\r\n");
    // The OUT.CSV of the working folder must not have been written in place of the other.
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), stored);
}

// What the look-up prints of a base, in each of its forms, is what the lines the core finds
// reading the base through a buffer give, whatever ends the lines: "CODE;label" lowered (A-Z) with
// LF, or the raw line with CR LF, in UTF-8 unless --cp1252; and --stocker stores the raw lines.
// '~' stands for a label's padding: none, then 3,000 bytes (each line a run of its own), then
// 3 MB with bytes from 0x80 up, more than the output's buffer.
using namespace std::string_literals;

struct PrintedCase {
    const char* name;
    // A std::string and not a const char*, because one case contains NUL bytes, at the first of
    // which a C string would end.
    std::string base;
};

void PrintTo(const PrintedCase& c, std::ostream* os) { *os << c.name; }

class PrintedLinesTest : public testing::InTempDir, public ::testing::WithParamInterface<PrintedCase> {};

// The matching lines as the core reads them through a buffer, each as "--brut --cp1252" prints it.
std::vector<Match> ReferenceMatches(std::vector<std::string>& kept) {
    // Keeps a copy of each line found, so that the text outlives the search and whatever buffer it
    // reads through. The vector belongs to the caller.
    class Copier : public ScanConsumer {
    public:
        explicit Copier(std::vector<std::string>& lines) : lines_(lines) {}
        bool Matched(const Match& match) override {
            lines_.emplace_back(match.line);
            return true;
        }

    private:
        std::vector<std::string>& lines_;
    };
    SearchRequest request;
    request.sourceFile = "CIM97.CSV";
    // The term is given here in capitals, as the bases write it; the commands below type it in
    // lower case, so the raising done by the program is checked as well.
    request.fields = {"FRACTURE", "", "", "", "", ""};
    request.reading.access = SourceSettings::Access::ReadOnly;
    Copier copier(kept);
    Search(request, copier);
    std::vector<Match> matches;
    // Done once the search is over and kept has stopped growing: an insertion could move the
    // strings and leave earlier matches pointing to their old place. For the same reason the
    // caller must leave kept alone as long as it uses the matches.
    for (const std::string& line : kept) {
        Match match;
        match.line = line;
        SplitLine(line, match.code, match.label);
        matches.push_back(match);
    }
    return matches;
}

// For each padding, writes the base, takes the lines found by the core as reference, builds the
// lowered and the raw output from them, then runs the four forms of the command against these.
TEST_P(PrintedLinesTest, AreTheLinesTheCoreReadsThroughABuffer) {
    // Appends a piece of 13 bytes until 3 MiB is reached. The piece mixes capitals to lower, bytes
    // whose UTF-8 form is longer and a semicolon inside the label, so that cuts made by a buffer
    // fall at varying places among them.
    const std::string huge = [] {
        std::string text;
        while (text.size() < (std::size_t{3} << 20)) text.append("Femur \xC9\x80\x9C\xFF;Z ");
        return text;
    }();
    for (const std::string& padding : {std::string(), std::string(3000, 'P'), huge}) {
        SCOPED_TRACE(padding.size());
        std::string base = GetParam().base;
        // The search resumes after the text just put in, not inside it: with 3,000 bytes at
        // position 11 it goes on from 3,011, and with no padding from the character that took the
        // mark's place.
        for (std::size_t at = base.find('~'); at != std::string::npos; at = base.find('~', at + padding.size()))
            base.replace(at, 1, padding);
        testing::WriteFile("CIM97.CSV", base);
        std::vector<std::string> lines;
        const std::vector<Match> matches = ReferenceMatches(lines);
        // With no line found, the comparisons below would hold between empty texts and prove
        // nothing.
        ASSERT_FALSE(matches.empty());
        std::string shown, raw;
        for (const Match& match : matches) {
            std::string label(match.label);
            // A to Z by hand and not tolower, whose result depends on the locale: bytes from 0x80
            // up must stay as they are.
            for (char& c : label)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            // The code is appended as the base writes it; the label alone is lowered.
            shown.append(match.code).append(";").append(label).append("\n");
            // CR LF whatever ended the line in the base, a CR alone or the end of the file
            // included.
            raw.append(match.line).append("\r\n");
        }
        // A plain comparison inside EXPECT_TRUE, so that a failure does not print megabytes of
        // text as EXPECT_EQ would. The padding's size in the trace tells which turn failed.
        EXPECT_TRUE(Talvane("cherche fracture").out == cp1252::ToUtf8(shown));
        EXPECT_TRUE(Talvane("cherche --cp1252 fracture").out == shown);
        EXPECT_TRUE(Talvane("cherche --brut fracture").out == cp1252::ToUtf8(raw));
        EXPECT_TRUE(Talvane("cherche --brut --cp1252 --stocker fracture").out == raw);
        EXPECT_TRUE(testing::ReadFile("OUT.CSV") == raw);
        // Without this the next padding could be checked against a file left by the previous one.
        std::filesystem::remove("OUT.CSV");
    }
}

// The s after the literal in "NulBytes" keeps the text whole; without it the base would stop after
// "A;FRACTURE". The cases vary what surrounds an answer: neighbours that form a run or are split
// by AUTRE, a CR without LF, an LF without CR, a last line without any end, a Ctrl-Z in the middle
// of a line, and lines with no code or with further semicolons. The expected output comes from the
// core, so a new case needs no text of its own beyond its base.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, PrintedLinesTest,
    ::testing::Values(
        PrintedCase{"CrLfRunsAndGaps", "A;FRACTURE ~1\r\nB;FRACTURE ~2\r\nC;AUTRE\r\nD;FRACTURE ~3\r\nE;AUTRE\r\n"},
        PrintedCase{"CrAlone", "A;FRACTURE ~1\rB;FRACTURE ~2\r\nC;FRACTURE ~3\rD;AUTRE\rE;FRACTURE ~\r"},
        PrintedCase{"LfInsideLines", "A;FRACTURE\n~1\r\nB;FRACTURE ~\n\r\nC;AUTRE\n\r\nD;\nFRACTURE ~\n"},
        PrintedCase{"LastLineWithoutEnd", "A;FRACTURE ~1\r\nB;FRACTURE ~2"},
        PrintedCase{"CtrlZEndsTheBaseMidLine", "A;FRACTURE ~1\r\nB;FRACTURE ~2\x1A\r\nC;FRACTURE 3\r\n"},
        PrintedCase{"NulBytes", "A;FRACTURE\0~\r\n\0B;FRACTURE ~\0\r\nC\0;AUTRE\r\n;FRACTURE\0"s},
        PrintedCase{"BytesFrom0x80", "\xC9T;FRACTURE \xE9~\x80\r\n\x9C;FRACTURE ~\xFF\r\xC0;FRACTURE\xA0~\r\n"},
        PrintedCase{"NoCode", "FRACTURE ~\r\n;FRACTURE\r\nA;B;FRACTURE;~\r\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// An output that takes nothing (a full disk) fails from the first write on, in runs or in
// copies alike: the look-up says so and ends with 2, the answers of --stocker stored all the same.
TEST_F(LookupTest, AnOutputThatCannotBeWrittenIsAnError) {
    std::string base;
    // i stays below 2,000, so i % 3000 is i itself: the lines go from no X to 1,999 of them, about
    // 2 MB in total, and the output meets short lines first and long ones later.
    for (int i = 0; i < 2000; ++i)
        base.append(1, 'S').append(std::to_string(i)).append(";FRACTURE ").append(i % 3000, 'X').append("\r\n");
    testing::WriteFile("CIM97.CSV", base);
    // The lowered form, the raw one, then the raw one with storing. The last leaves the OUT.CSV
    // checked after the loop.
    for (const char* form : {"", "--brut ", "--brut --stocker "}) {
        SCOPED_TRACE(form);
        // Linux's /dev/full accepts being opened and fails each write with "no space left", which
        // stands in for a full disk.
        const std::string command =
            std::string("'") + TALVANE_PROGRAM + "' cherche " + form + "fracture > /dev/full 2> lookup.err";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2);
        // Only the start is compared, since the system's own reason follows it.
        EXPECT_TRUE(testing::ReadFile("lookup.err")
                        .starts_with("talvane cherche : impossible d'écrire sur la sortie standard : "))
            << testing::ReadFile("lookup.err");
    }
    // Each line contains FRACTURE and ends with CR LF, so the answers stored are the whole base:
    // the failed output did not cut them short.
    EXPECT_TRUE(testing::ReadFile("OUT.CSV") == base);
}

// A line of 200 MB with bytes from 0x80 up, printed in UTF-8 (three bytes for some), is converted a
// buffer's worth at a time: the look-up needs no more address space than twice the line, the
// mapping of the base included, and a little for the program itself.
TEST_F(LookupTest, AHugeLineIsPrintedWithinTwiceItsSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs far more address space than the limit leaves";
#endif
    // 209,715,200 bytes. With no CR or LF written anywhere, the file is a single line.
    constexpr off_t kSize = off_t{200} << 20;
    {
        const int fd = ::open("CIM97.CSV", O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, kSize), 0);  // sparse: NUL bytes, no disk used
        // Holds the code and the term, so the line is an answer from its first bytes on, and
        // already two bytes that UTF-8 writes longer.
        const std::string start = "T1;TERME \x80\xC9 ";
        ASSERT_EQ(::pwrite(fd, start.data(), start.size(), 0), static_cast<ssize_t>(start.size()));
        // Six bytes at 1 MiB and then at steps of 7 MiB, up to 197 MiB: 29 places, so that
        // conversion is needed along the whole line. The margin of 16 keeps a write from going
        // past the end and lengthening the file. 80 takes three bytes in UTF-8, 9C and E9 two
        // each.
        for (off_t at = off_t{1} << 20; at < kSize - 16; at += off_t{7} << 20)
            ASSERT_EQ(::pwrite(fd, "Ab \x80\x9C\xE9", 6, at), 6);
        ::close(fd);
    }
    // ulimit -v counts in units of 1,024 bytes: 409,600 for twice the line and 65,536 for the
    // program, 475,136 in total.
    const long limitKb = static_cast<long>(2 * kSize / 1024 + (64 << 10));
    for (const char* form : {"", "--brut "}) {
        // The limit is set in the shell started for this command and is inherited by the look-up;
        // the test process keeps its own. The && stops the command if the limit cannot be set.
        const std::string command = "ulimit -v " + std::to_string(limitKb) + " && '" + TALVANE_PROGRAM + "' cherche " +
                                    form + "terme > /dev/null 2> lookup.err";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << form << raw << testing::ReadFile("lookup.err");
    }
}

// Nothing found with an accented term: standard error says why, as the window does.
TEST_F(LookupTest, NothingFoundWithAccentsSuggestsTheTermsWithout) {
    testing::WriteFile("CIM97.CSV", kBase);
    const Outcome run = Talvane("cherche 'épaule' 'luxation'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Two pieces of advice in this order: the first names the accented term alone, the second is a
    // whole command with both terms, the one without accent included. Nothing is searched again on
    // its own, hence the status 1 and the empty output.
    EXPECT_EQ(run.err,
              "talvane cherche : les bases sont écrites sans accents : essayez EPAULE (ou --sans-accents).\n"
              "talvane cherche : essayez : talvane cherche EPAULE LUXATION (orthographe de la base)\n");
    // The option the first line proposes, run with the same terms, does find the entry.
    EXPECT_EQ(Talvane("cherche --sans-accents 'épaule' 'luxation'").out, "S43;luxation de l'epaule\n");
    EXPECT_EQ(Talvane("cherche ZZZ").err, "") << "no accent, no advice";
}

}  // namespace
}  // namespace talvane
