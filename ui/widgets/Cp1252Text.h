#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace talvane {

// The window's one door between the bases' Windows-1252 bytes and the text it shows.

// Windows-1252 bytes as text: every byte gives one character.
QString FromCp1252(std::string_view bytes);
// Text as Windows-1252 bytes, one byte a character. A character the code page cannot hold becomes
// `replacement`, or is left out when `replacement` is '\0'.
std::string ToCp1252(QStringView text, char replacement);

}  // namespace talvane
