/*
 * Converts between Windows-1252 bytes and QString through the cp1252 functions.
 */
#include "Cp1252Text.h"

#include "Cp1252.h"

namespace talvane {

QString FromCp1252(std::string_view bytes) { return QString::fromStdU16String(talvane::cp1252::Decode(bytes)); }

std::string ToCp1252(QStringView text, char replacement) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // Goes by UTF-16 units: a character above U+FFFF is two surrogates, so it leaves two
    // replacements, not one.
    for (const QChar ch : text) {
        unsigned char byte = 0;
        if (talvane::cp1252::FromUnicode(ch.unicode(), byte))
            bytes.push_back(static_cast<char>(byte));
        else if (replacement != '\0')
            bytes.push_back(replacement);
    }
    return bytes;
}

}  // namespace talvane
