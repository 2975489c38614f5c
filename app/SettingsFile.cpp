#include "SettingsFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Cp1252.h"

namespace talvane {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }
bool IsSpecial(char ch) { return ch == '\n' || ch == '\r' || ch == '"' || ch == ';' || ch == '=' || ch == '\\'; }
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::string_view Trimmed(std::string_view text) {
    const auto isWhite = [](char ch) { return IsSpace(ch) || ch == '\v' || ch == '\f'; };
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
    return text;
}

// One UTF-16 unit given by an escape, as UTF-8; false for one no path can hold.
bool AppendUnit(char16_t unit, std::string& out) {
    if (unit == 0 || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
    if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
    return true;
}

// A value as QSettings unescapes it; empty for a list or an escape no path can hold. Blanks at
// its end are dropped unless the value was quoted, and never those an escape wrote, nor those
// before an escape that ends the text.
std::optional<std::string> Unescaped(std::string_view value) {
    std::string out;
    bool inQuotes = false;
    bool quoted = false;
    std::size_t keep = 0;  // out's length that dropping trailing blanks may not go below
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < value.size() && IsBlank(value[i])) ++i;
        keep = out.size();
    };
    skipBlanks();
    while (i < value.size()) {
        const char ch = value[i];
        if (ch == '\\') {
            if (++i >= value.size()) return out;
            const char escaped = value[i++];
            static constexpr std::string_view kFrom = "abfnrtv\"?'\\", kTo = "\a\b\f\n\r\t\v\"?'\\";
            if (const std::size_t simple = kFrom.find(escaped); simple != std::string_view::npos) {
                out += kTo[simple];
            } else if ((escaped == 'x' && i < value.size() && HexDigit(value[i]) >= 0) ||
                       (escaped >= '0' && escaped <= '7')) {
                // As many digits as follow, the value wrapping at 16 bits as Qt's does.
                const int base = escaped == 'x' ? 16 : 8;
                char16_t unit = escaped == 'x' ? 0 : static_cast<char16_t>(escaped - '0');
                for (int digit; i < value.size() && (digit = HexDigit(value[i])) >= 0 && digit < base; ++i)
                    unit = static_cast<char16_t>(unit * base + digit);
                if (!AppendUnit(unit, out)) return std::nullopt;
                if (i >= value.size()) return out;
            } else if (escaped == 'x') {
                if (i >= value.size()) return out;
            } else if (escaped == '\n' || escaped == '\r') {
                if (i < value.size() && (value[i] == '\n' || value[i] == '\r') && value[i] != escaped) ++i;
            }  // any other escaped character is dropped
            keep = out.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) skipBlanks();
        } else if (ch == ',' && !inQuotes) {
            return std::nullopt;  // a list
        } else {
            const std::size_t end = value.find_first_of(inQuotes ? "\\\"" : "\\\",", i + 1);
            out.append(value.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            i = end == std::string_view::npos ? value.size() : end;
        }
    }
    if (!quoted)
        while (out.size() > keep && IsBlank(out.back())) out.pop_back();
    return out;
}

}  // namespace

std::string WindowSettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder = config ? config : "";
    if (folder.empty()) {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : "") + "/.config";
    }
    return folder + "/talvane/talvane.conf";
}

std::optional<std::string> IniString(std::string_view text, std::string_view section, std::string_view key) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::optional<std::string_view> found;
    std::string_view current;  // the section of the lines read, "" for [General]
    std::size_t pos = 0;
    while (pos < text.size()) {
        // One line as QSettings cuts them: a quoted part or a backslash carries it over a line
        // end; a ';' outside quotes starts a comment, a whole line's when it comes first.
        std::size_t start = pos;
        while (start < text.size() && IsSpace(text[start])) ++start;
        std::size_t i = start;
        std::size_t equals = std::string_view::npos;
        bool inQuotes = false;
        while (i < text.size()) {
            const char ch = text[i++];
            if (!IsSpecial(ch)) continue;
            if (ch == '=') {
                if (!inQuotes && equals == std::string_view::npos) equals = i - 1;
            } else if (ch == '\n' || ch == '\r') {
                if (i == start + 1) {
                    ++start;
                } else if (!inQuotes) {
                    --i;
                    break;
                }
            } else if (ch == '\\') {
                if (i < text.size()) {
                    const char next = text[i++];
                    if (i < text.size() && ((next == '\n' && text[i] == '\r') || (next == '\r' && text[i] == '\n')))
                        ++i;
                }
            } else if (ch == '"') {
                inQuotes = !inQuotes;
            } else if (i == start + 1) {  // ';' opening the line: a comment line
                while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
                while (i < text.size() && IsSpace(text[i])) ++i;
                start = i;
            } else if (!inQuotes) {  // ';' after the value: the rest of the line is a comment
                --i;
                break;
            }
        }
        pos = i;
        if (i <= start) break;
        const std::string_view line = text.substr(start, i - start);
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            const std::string_view name =
                Trimmed(close == std::string_view::npos ? line.substr(1) : line.substr(1, close - 1));
            const bool general = std::equal(name.begin(), name.end(), "general", "general" + 7,
                                            [](char a, char b) { return (a | 0x20) == b; });
            current = general ? std::string_view() : name;
        } else if (equals != std::string_view::npos) {
            std::string_view name = text.substr(start, equals - start);
            while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
            if (current == section && name == key) found = text.substr(equals + 1, i - equals - 1);
        }
    }
    if (!found) return std::nullopt;
    std::optional<std::string> value = Unescaped(*found);
    if (!value || !cp1252::IsUtf8(*value)) return std::nullopt;
    // A string written with a leading '@' gets a second one; "@Type(...)" holds another type.
    if (value->starts_with("@@")) return value->substr(1);
    if (value->starts_with('@') && value->ends_with(')') && value->find('(') != std::string::npos) return std::nullopt;
    return value;
}

std::string ReadRememberedFolder(const std::string& settingsFile) {
    std::ifstream file(settingsFile, std::ios::binary);
    if (!file) return {};
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return IniString(text, "dossiers", "courant").value_or(std::string());
}

}  // namespace talvane
