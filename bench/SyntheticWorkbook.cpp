/*
 * Builds an .xlsx without a spreadsheet library: the XML parts are assembled as strings in memory,
 * then libzip packs them into one archive. Label texts go into a shared list while the cells hold
 * only their index, so the string table is written after the sheet has filled that list. The seed
 * is fixed and the draws come in a fixed order, which makes the content repeatable: a draw added
 * or moved changes all the values after it.
 */
#include "SyntheticWorkbook.h"

#include <cstdio>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

namespace talvane::bench {

namespace {

const char* const kWords[] = {"exérèse",    "lésion",       "cerveau",    "crâne",    "par",      "craniotomie",
                              "abord",      "biopsie",      "fémur",      "épaule",   "genou",    "hanche",
                              "côte",       "sténose",      "artère",     "cœur",     "prothèse", "totale",
                              "ostéotomie", "réduction",    "fracture",   "ponction", "drainage", "évacuation",
                              "voie",       "transcutanée", "endoscopie", "de",       "du"};
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Column letters count in base 26 without a zero digit, hence the index raised by one first and
// the -1 at each step. Index 0 gives A, 25 gives Z, 26 gives AA, and 49, the last column here,
// gives AX.
std::string ColumnName(int index) {
    std::string name;
    for (++index; index > 0; index = (index - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (index - 1) % 26));
    return name;
}

// Joins random words until the text has at least `bytes` bytes. These are UTF-8 bytes, not
// characters, so a label rich in accents shows fewer letters than the number asked for.
std::string Words(std::mt19937& random, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        if (!text.empty()) text += ' ';
        text += kWords[random() % kWordCount];
    }
    // Only an ASCII first letter is raised. An accented one starts with a UTF-8 lead byte, which
    // must stay as it is, so "épaule" keeps its small é.
    text[0] = static_cast<char>(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 0x20 : text[0]);
    return text;
}

// In element text, '&' and '<' would be read as markup. Line breaks pass through unchanged, which
// the two-line labels rely on.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

void WriteWorkbook(const std::string& path) {
    std::mt19937 random(2026);
    std::vector<std::string> shared;
    // Returns the position of the text in the shared list, which is what a t="s" cell holds. Equal
    // texts are not merged. The 50 titles take 0 to 49, so act n has its short label at 50 + 2n
    // and its long one at 51 + 2n.
    const auto share = [&shared](std::string text) {
        shared.push_back(std::move(text));
        return shared.size() - 1;
    };
    // One cell: <c r="B7" s="1"><v>0</v></c>, its attributes and content as given.
    std::string sheet;
    const auto cell = [&sheet](const std::string& column, const std::string& row, const char* attributes,
                               const std::string& content) {
        sheet.append(R"(<c r=")").append(column).append(row).append(R"(")").append(attributes).append(">");
        sheet.append(content).append("</c>");
    };
    sheet.append(R"(<?xml version="1.0" encoding="UTF-8"?>)").append("\n<worksheet xmlns=\"");
    sheet.append(kMain).append(R"("><sheetData><row r="1">)");
    const char* const titles[] = {"Code", "Extension PMSI", "Libellé court", "Libellé long", "Activité", "Phase"};
    for (int c = 0; c < kWorkbookColumns; ++c) {
        const std::string title = c < 6 ? titles[c] : "Donnée " + std::to_string(c + 1);
        cell(ColumnName(c), "1", R"( t="s")", "<v>" + std::to_string(share(title)) + "</v>");
    }
    sheet += "</row>";
    // Kept outside the loop because the second row of an act reuses the indexes drawn for the
    // first.
    std::size_t shortLabel = 0, longLabel = 0;
    for (int r = 0; r < kWorkbookRows; ++r) {
        const int act = r / 2;
        // Sheet rows count from 1 and the titles hold row 1, so r = 0 is written as row 2.
        const std::string row = std::to_string(r + 2);
        if (r % 2 == 0) {
            shortLabel = share(Words(random, 24));
            std::string full = Words(random, 90);
            if (act % 10 == 0) full += "\nsans précision";
            longLabel = share(std::move(full));
        }
        char code[16];
        // The thousands move into the letters: act 1234 becomes HHAB234, and the last one, 14999,
        // HHAO999. Codes therefore rise with the act number.
        std::snprintf(code, sizeof code, "HH%c%c%03d", 'A' + act / 26000 % 26, 'A' + act / 1000 % 26, act % 1000);
        sheet.append(R"(<row r=")").append(row).append(R"(">)");
        // The code is stored inside its cell while the labels go through the shared list, so a
        // reader meets both ways of storing text.
        cell("A", row, R"( t="inlineStr")", std::string("<is><t>").append(code).append("</t></is>"));
        // Style 1 is the second cellXfs entry of styles.xml, whose format "00" shows this 0 as 00.
        cell("B", row, R"( s="1")", "<v>0</v>");
        cell("C", row, R"( t="s")", "<v>" + std::to_string(shortLabel) + "</v>");
        cell("D", row, R"( t="s")", "<v>" + std::to_string(longLabel) + "</v>");
        cell("E", row, "", r % 2 == 0 ? "<v>1</v>" : "<v>4</v>");
        cell("F", row, "", "<v>0</v>");
        for (int c = 6; c < kWorkbookColumns; ++c) {
            // One draw per cell whatever its kind, so the kinds do not shift the sequence.
            const unsigned draw = random();
            // A draw of 1234567 gives 34567.67 as a tariff, 1 as a flag and 41567 as a date. The
            // decimals are not padded: a remainder of 5 is written as .5.
            std::string value = c % 3 == 0
                                    ? std::to_string(draw % 100000).append(".").append(std::to_string(draw % 100))
                                : c % 3 == 1 ? std::to_string(draw % 2)
                                             : std::to_string(40000 + draw % 9000);
            cell(ColumnName(c), row, "", "<v>" + value + "</v>");
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    std::string strings = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    strings.append("\n<sst xmlns=\"").append(kMain).append(R"(">)");
    // Written in list order, since a cell finds its text by position alone.
    for (const std::string& s : shared)
        strings.append(R"(<si><t xml:space="preserve">)").append(Escaped(s)).append("</t></si>");
    strings += "</sst>";
    const std::string presentation = std::string(R"(<worksheet xmlns=")") + kMain +
                                     R"("><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>CCAM descriptive à )"
                                     R"(usage PMSI (synthétique)</t></is></c></row></sheetData></worksheet>)";
    // This address serves both as the namespace of r:id and as the stem of the relationship types.
    // The workbook names its sheets by rId, and the .rels part turns each rId into a file.
    const std::string relations = kRelations;
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"_rels/.rels", R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                        R"(<Relationship Id="rId1" Type=")" +
                            relations + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", std::string(R"(<workbook xmlns=")") + kMain + R"(" xmlns:r=")" + relations +
                                R"("><sheets><sheet name="Présentation" sheetId="1" r:id="rId1"/><sheet )"
                                R"(name="CCAM" sheetId="2" r:id="rId2"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type=")" +
             relations + R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type=")" + relations +
             R"(/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId3" Type=")" + relations +
             R"(/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId4" Type=")" + relations +
             R"(/styles" Target="styles.xml"/></Relationships>)"},
        {"xl/styles.xml", std::string(R"(<styleSheet xmlns=")") + kMain +
                              R"("><numFmts count="1"><numFmt numFmtId="164" formatCode="00"/></numFmts>)"
                              R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/>)"
                              "</cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml", presentation},
        {"xl/worksheets/sheet2.xml", sheet},
    };
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot write " + path);
    for (const auto& [name, content] : parts) {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it only in
        // zip_close, so `parts` must live until then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index =
            source == nullptr ? -1 : zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error(std::string("cannot add ").append(name).append(" to ").append(path));
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    }
    // The compression and the writing happen here, so a full disk shows up at this call rather
    // than when the parts are added.
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::fdatasync(fd), ::close(fd);
}

}  // namespace talvane::bench
