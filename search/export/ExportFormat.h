#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvane {

// The kinds of file the answers are exported to for a spreadsheet.
enum class ExportFormat { Csv, Xlsx };

// The format the extension of a file name names: ".csv" or ".xlsx", in any case, after at least
// one other character of the name's last part. None for any other name ("liste.txt", "liste").
std::optional<ExportFormat> FormatOfName(std::string_view fileName);

// The extension of a format, with its dot: ".csv", ".xlsx".
std::string_view ExtensionOf(ExportFormat format);

// The name the answers are written to: `typed` as it is when its extension names a format (which
// is then the one written, whatever was chosen), otherwise `typed` with the extension of `chosen`
// added ("fractures.2024" gives "fractures.2024.csv" when CSV is chosen).
std::string ExportFileName(std::string_view typed, ExportFormat chosen);

}  // namespace talvane
