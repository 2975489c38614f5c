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

const char* const kWords[] = {"exérèse", "lésion",   "cerveau",  "crâne",    "par",        "craniotomie", "abord",
                              "biopsie", "fémur",    "épaule",   "genou",    "hanche",     "côte",        "sténose",
                              "artère",  "cœur",     "prothèse", "totale",   "ostéotomie", "réduction",   "fracture",
                              "ponction", "drainage", "évacuation", "voie",  "transcutanée", "endoscopie", "de", "du"};
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

std::string ColumnName(int index) {
    std::string name;
    for (++index; index > 0; index = (index - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (index - 1) % 26));
    return name;
}

std::string Words(std::mt19937& random, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        if (!text.empty()) text += ' ';
        text += kWords[random() % kWordCount];
    }
    text[0] = static_cast<char>(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 0x20 : text[0]);
    return text;
}

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

void WriteWorkbook(const std::string& path) {
    std::mt19937 random(2026);
    std::vector<std::string> shared;
    const auto share = [&shared](std::string text) {
        shared.push_back(std::move(text));
        return shared.size() - 1;
    };
    std::string sheet = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"") + kMain +
                        "\"><sheetData><row r=\"1\">";
    const char* const titles[] = {"Code", "Extension PMSI", "Libellé court", "Libellé long", "Activité", "Phase"};
    for (int c = 0; c < kWorkbookColumns; ++c) {
        const std::string title = c < 6 ? titles[c] : "Donnée " + std::to_string(c + 1);
        sheet += "<c r=\"" + ColumnName(c) + "1\" t=\"s\"><v>" + std::to_string(share(title)) + "</v></c>";
    }
    sheet += "</row>";
    std::size_t shortLabel = 0, longLabel = 0;
    for (int r = 0; r < kWorkbookRows; ++r) {
        const int act = r / 2;
        const std::string row = std::to_string(r + 2);
        if (r % 2 == 0) {
            shortLabel = share(Words(random, 24));
            std::string full = Words(random, 90);
            if (act % 10 == 0) full += "\nsans précision";
            longLabel = share(std::move(full));
        }
        char code[16];
        std::snprintf(code, sizeof code, "HH%c%c%03d", 'A' + act / 26000 % 26, 'A' + act / 1000 % 26, act % 1000);
        sheet += "<row r=\"" + row + "\"><c r=\"A" + row + "\" t=\"inlineStr\"><is><t>" + code + "</t></is></c>";
        sheet += "<c r=\"B" + row + "\" s=\"1\"><v>0</v></c>";
        sheet += "<c r=\"C" + row + "\" t=\"s\"><v>" + std::to_string(shortLabel) + "</v></c>";
        sheet += "<c r=\"D" + row + "\" t=\"s\"><v>" + std::to_string(longLabel) + "</v></c>";
        sheet += "<c r=\"E" + row + "\"><v>" + (r % 2 == 0 ? "1" : "4") + "</v></c>";
        sheet += "<c r=\"F" + row + "\"><v>0</v></c>";
        for (int c = 6; c < kWorkbookColumns; ++c) {
            const unsigned draw = random();
            std::string value = c % 3 == 0 ? std::to_string(draw % 100000) + "." + std::to_string(draw % 100)
                                : c % 3 == 1 ? std::to_string(draw % 2)
                                             : std::to_string(40000 + draw % 9000);
            sheet += "<c r=\"" + ColumnName(c) + row + "\"><v>" + value + "</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    std::string strings = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"") + kMain + "\">";
    for (const std::string& s : shared) strings += "<si><t xml:space=\"preserve\">" + Escaped(s) + "</t></si>";
    strings += "</sst>";
    const std::string presentation = std::string("<worksheet xmlns=\"") + kMain +
                                     "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>CCAM descriptive à "
                                     "usage PMSI (synthétique)</t></is></c></row></sheetData></worksheet>";
    const std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + std::string(kRelations) +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelations +
                                "\"><sheets><sheet name=\"Présentation\" sheetId=\"1\" r:id=\"rId1\"/><sheet "
                                "name=\"CCAM\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + std::string(kRelations) +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + kRelations +
             "/worksheet\" Target=\"worksheets/sheet2.xml\"/><Relationship Id=\"rId3\" Type=\"" + kRelations +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId4\" Type=\"" + kRelations +
             "/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml", std::string("<styleSheet xmlns=\"") + kMain +
                              "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"00\"/></numFmts>"
                              "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/>"
                              "</cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml", presentation},
        {"xl/worksheets/sheet2.xml", sheet},
    };
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot write " + path);
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = source == nullptr ? -1 : zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) throw std::runtime_error("cannot add " + name + " to " + path);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::fdatasync(fd), ::close(fd);
}

}  // namespace talvane::bench
