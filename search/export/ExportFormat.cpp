/*
 * Ties file names to export formats through ExtensionOf, which serves both to recognise a name and
 * to complete one, so that the two agree.
 */
#include "ExportFormat.h"

#include <algorithm>

namespace talvane {

namespace {

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
    // Equal lengths are refused too: ".csv" alone, 4 characters against 4, names no format.
    if (name.size() <= end.size()) return false;
    // Only the letters of the name are lowered, so end must be given in lower case.
    return std::equal(
        end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
        [](char wanted, char seen) { return wanted == (seen >= 'A' && seen <= 'Z' ? seen - 'A' + 'a' : seen); });
}

}  // namespace

std::optional<ExportFormat> FormatOfName(std::string_view fileName) {
    const std::size_t slash = fileName.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Xlsx})
        if (EndsWithIgnoringCase(last, ExtensionOf(format))) return format;
    return std::nullopt;
}

std::string_view ExtensionOf(ExportFormat format) { return format == ExportFormat::Xlsx ? ".xlsx" : ".csv"; }

std::string ExportFileName(std::string_view typed, ExportFormat chosen) {
    std::string name(typed);
    if (!FormatOfName(typed)) name += ExtensionOf(chosen);
    return name;
}

}  // namespace talvane
