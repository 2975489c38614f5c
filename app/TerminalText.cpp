/*
 * Makes text fit for messages on a terminal: Shown escapes what would not print, and FolderOf
 * passes the folder's path through it.
 */
#include "TerminalText.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Cp1252.h"

namespace talvane {

std::string Shown(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        char32_t ch = 0;
        const std::size_t length = cp1252::DecodeUtf8(text.substr(i), ch);
        // Length 0 means that no valid UTF-8 starts here.
        if (length > 0 && ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0)) {
            shown.append(text.substr(i, length));
            i += length;
            continue;
        }
        // U+0085 is two bytes and gives \xC2\x85; a bad byte is escaped alone, so decoding resumes
        // at the next one.
        const std::size_t bytes = length > 0 ? length : 1;
        for (std::size_t k = 0; k < bytes; ++k) {
            // Backslash, x, two digits and the final NUL.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i + k]));
            shown.append(escaped);
        }
        i += bytes;
    }
    return shown;
}

std::string FolderOf(const std::string& file) {
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::absolute(file, failed).parent_path();
    if (failed || folder.empty()) return "dossier courant introuvable";
    return "dossier " + Shown(folder.string());
}

}  // namespace talvane
