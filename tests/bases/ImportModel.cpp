#include "ImportModel.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace talvane::testing {

namespace {

using namespace std::string_view_literals;

constexpr char kCtrlZ = '\x1A';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF"sv;

// ---- Reading the list -------------------------------------------------------------------------

struct Record {
    std::string bytes;                // as in the list, quotes and separators included, not its line end
    std::vector<std::string> fields;  // their bytes, the quotes taken off
};

// The list's records, one byte at a time: the byte order mark and a last Ctrl-Z set aside, a
// record ended by CR LF, LF or a lone CR outside quotes, empty lines left out.
std::vector<Record> SplitRecords(std::string_view list, char separator, bool quoted) {
    if (!list.empty() && list.back() == kCtrlZ) list.remove_suffix(1);
    if (list.starts_with(kByteOrderMark)) list.remove_prefix(kByteOrderMark.size());

    enum class Place { FieldStart, Plain, InQuotes, AfterQuotes };
    std::vector<Record> records;
    Record record;
    std::string field;
    bool anyByte = false;  // since the last record end
    Place place = Place::FieldStart;
    auto endField = [&] {
        record.fields.push_back(field);
        field.clear();
        place = Place::FieldStart;
    };
    auto endRecord = [&] {
        if (anyByte) {
            endField();
            records.push_back(record);
        }
        record = {};
        field.clear();
        anyByte = false;
        place = Place::FieldStart;
    };

    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (place == Place::InQuotes) {
            record.bytes.push_back(c);
            if (c != '"') {
                field.push_back(c);
            } else if (i + 1 < list.size() && list[i + 1] == '"') {
                record.bytes.push_back('"');
                field.push_back('"');
                ++i;
            } else {
                place = Place::AfterQuotes;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < list.size() && list[i + 1] == '\n') ++i;
            endRecord();
            continue;
        }
        anyByte = true;
        record.bytes.push_back(c);
        if (c == separator) {
            endField();
        } else if (place == Place::FieldStart && quoted && c == '"') {
            place = Place::InQuotes;
        } else {
            if (place == Place::FieldStart) place = Place::Plain;
            field.push_back(c);
        }
    }
    endRecord();
    return records;
}

// ---- Decoding ---------------------------------------------------------------------------------

// Windows-1252 from 0x80 to 0x9F; the other bytes are Latin-1. The five bytes it leaves unassigned
// are the C1 controls of the same value.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t FromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char32_t{byte};
}

// The byte that holds the character in Windows-1252, if one does.
std::optional<char> ToWindows1252(char32_t c) {
    for (int byte = 0; byte < 256; ++byte)
        if (FromWindows1252(static_cast<unsigned char>(byte)) == c) return static_cast<char>(byte);
    return std::nullopt;
}

// The character at `at` and its byte count, or a count of 0 where the bytes are not well-formed.
std::pair<char32_t, std::size_t> Utf8At(std::string_view bytes, std::size_t at) {
    auto byte = [&](std::size_t k) { return at + k < bytes.size() ? static_cast<unsigned char>(bytes[at + k]) : 0U; };
    auto continues = [&](std::size_t k, unsigned low, unsigned high) { return byte(k) >= low && byte(k) <= high; };
    const unsigned lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    if (lead >= 0xC2 && lead <= 0xDF && continues(1, 0x80, 0xBF)) return {((lead & 0x1F) << 6) | (byte(1) & 0x3F), 2};
    unsigned low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead >= 0xE0 && lead <= 0xEF && continues(1, low, high) && continues(2, 0x80, 0xBF))
        return {((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F), 3};
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
    if (lead >= 0xF0 && lead <= 0xF4 && continues(1, low, high) && continues(2, 0x80, 0xBF) && continues(3, 0x80, 0xBF))
        return {((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F), 4};
    return {0, 0};
}

std::u32string Decode(std::string_view bytes, bool asUtf8) {
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size();) {
        if (asUtf8) {
            const auto [c, length] = Utf8At(bytes, i);
            text.push_back(c);
            i += length;
        } else {
            text.push_back(FromWindows1252(static_cast<unsigned char>(bytes[i++])));
        }
    }
    return text;
}

// ---- The label form ---------------------------------------------------------------------------

bool IsWhiteSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0x85 || c == 0x2028 || c == 0x2029 ||
           c == 0xA0 || c == 0x202F || (c >= 0x2000 && c <= 0x200A) || c == 0x205F || c == 0x3000;
}

bool IsControl(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

// The characters written as something else: typographic signs, letters without their accents,
// and the characters beyond Windows-1252 that the tests draw. As Windows-1252 bytes; "" drops.
const std::map<char32_t, std::string>& Replacements() {
    static const std::map<char32_t, std::string> table = [] {
        std::map<char32_t, std::string> t;
        auto each = [&t](std::u32string_view characters, const std::string& to) {
            for (const char32_t c : characters) t[c] = to;
        };
        // Typographic signs as a user types them.
        each(U"\u2018\u2019\u201A\u201B\u2032\u02BC", "'");
        each(U"\u201C\u201D\u201E\u201F\u2033", "\"");
        each(U"\u2010\u2011\u2012\u2013\u2014\u2015\u2212", "-");
        each(U"\u2026", "...");
        each(U"\u2070\u2080", "0");
        each(U"\u00B9\u2081", "1");
        each(U"\u00B2\u2082", "2");
        each(U"\u00B3\u2083", "3");
        for (char32_t digit = 4; digit <= 9; ++digit) {
            t[0x2070 + digit] = std::string(1, static_cast<char>('0' + digit));
            t[0x2080 + digit] = std::string(1, static_cast<char>('0' + digit));
        }
        t[0xBC] = "1/4";
        t[0xBD] = "1/2";
        t[0xBE] = "3/4";
        // Letters: capitals without accents.
        each(U"ÀÁÂÃÄÅàáâãäå", "A");
        each(U"Çç", "C");
        each(U"ÈÉÊËèéêë", "E");
        each(U"ÌÍÎÏìíîï", "I");
        each(U"Ññ", "N");
        each(U"ÒÓÔÕÖØòóôõöø", "O");
        each(U"ÙÚÛÜùúûü", "U");
        each(U"ÝýÿŸ", "Y");
        each(U"Šš", "S");
        each(U"Žž", "Z");
        each(U"Œœ", "OE");
        each(U"Ææ", "AE");
        each(U"ß", "SS");
        each(U"Ðð", "D");
        each(U"þ", "\xDE");
        // Beyond Windows-1252: the nearest letters, or nothing.
        each(U"őŐ", "O");
        each(U"łŁ", "L");
        each(U"ș", "S");
        each(U"ﬁ", "FI");
        each(U"α\U0001F600", "");
        return t;
    }();
    return table;
}

// The form of one character as Windows-1252 bytes: " " for white space, "" when dropped, nothing
// when the model does not know the character.
std::optional<std::string> FormOf(char32_t c) {
    if (IsWhiteSpace(c)) return " ";
    if (IsControl(c)) return "";
    if (const auto found = Replacements().find(c); found != Replacements().end()) return found->second;
    if (c >= U'a' && c <= U'z') return std::string(1, static_cast<char>(c - U'a' + 'A'));
    if (const std::optional<char> byte = ToWindows1252(c)) return std::string(1, *byte);
    return std::nullopt;
}

// The text in the label form: each character's form, then every run of spaces one space and none
// at either end.
std::optional<std::string> InForm(std::u32string_view text) {
    std::string characters;
    for (const char32_t c : text) {
        const std::optional<std::string> form = FormOf(c);
        if (!form) return std::nullopt;
        characters += *form;
    }
    std::string out;
    for (const char c : characters) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(c);
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool FitsACode(std::u32string_view code) { return code.find_first_of(U";\r\n\x1A") == std::u32string_view::npos; }

}  // namespace

bool IsWellFormedUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8At(bytes, i).second;
        if (length == 0) return false;
        i += length;
    }
    return true;
}

ModelOutcome ImportByModel(std::string_view list, const ImportRequest& request) {
    const TextLayout& layout = request.layout;
    ModelOutcome outcome;
    std::vector<Record> records = SplitRecords(list, layout.separator, layout.quoted);
    if (layout.header && !records.empty()) records.erase(records.begin());

    std::set<std::string> codesWritten;
    std::set<std::string> linesWritten;  // code and label, in the form, joined by ';'
    for (const Record& record : records) {
        ++outcome.recordsRead;
        const bool asUtf8 = layout.encoding == TextEncoding::Utf8 && IsWellFormedUtf8(record.bytes);
        if (layout.encoding == TextEncoding::Utf8 && !asUtf8) ++outcome.recordsReadAsWindows1252;
        std::vector<std::u32string> fields;
        for (const std::string& field : record.fields) fields.push_back(Decode(field, asUtf8));

        const std::u32string code = request.codeColumn < fields.size() ? fields[request.codeColumn] : U"";
        if (!FitsACode(code)) {
            ++outcome.unfitCode;
            continue;
        }
        const std::optional<std::string> codeInForm = InForm(code);
        if (!codeInForm) {
            outcome.outsideModel = true;
            return outcome;
        }
        if (codeInForm->empty()) {
            ++outcome.withoutCode;
            continue;
        }
        std::string label;
        for (const std::size_t column : request.labelColumns) {
            if (column >= fields.size()) continue;
            const std::optional<std::string> text = InForm(fields[column]);
            if (!text) {
                outcome.outsideModel = true;
                return outcome;
            }
            if (text->empty()) continue;
            if (!label.empty()) label.push_back(' ');
            label += *text;
        }
        const std::string line = *codeInForm + ";" + label;
        if (!linesWritten.insert(line).second) {
            ++outcome.identicalLines;
            continue;
        }
        if (!codesWritten.insert(*codeInForm).second) ++outcome.duplicates;
        outcome.base += line + "\r\n";
        ++outcome.linesWritten;
    }
    outcome.refused = outcome.linesWritten == 0 || outcome.duplicates * 2 > outcome.linesWritten;
    if (outcome.refused) outcome.base.clear();
    return outcome;
}

}  // namespace talvane::testing
