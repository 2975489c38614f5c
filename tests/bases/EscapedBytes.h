#pragma once

// Bytes written as a C++ string literal, so that a list a seeded test drew can be pasted back
// into a test and replayed.

#include <cstdio>
#include <string>
#include <string_view>

namespace talvane::testing {

inline std::string EscapedBytes(std::string_view bytes) {
    std::string out = "\"";
    bool afterHex = false;  // a hex escape takes every hex digit after it: the literal is split
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool hexDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (afterHex && hexDigit) out += "\" \"";
        afterHex = false;
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (byte >= 0x20 && byte < 0x7F) {
                    out.push_back(c);
                } else {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                    out += hex;
                    afterHex = true;
                }
        }
    }
    return out + "\"";
}

}  // namespace talvane::testing
