/*
 * Turns rows into CSV text in one string, written out and emptied when it reaches kBufferSize, and
 * once more at the end. With no rows, that last write still carries the byte order mark and the
 * header.
 */
#include "CsvAnswers.h"

#include "Cp1252.h"
#include "FileIo.h"

namespace talvane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Code;Libell\xC3\xA9\r\n";
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

}  // namespace

void AppendCsvField(std::string_view bytes, std::string& out) {
    const bool quoted = bytes.find_first_of(";\"\r\n") != std::string_view::npos;
    if (!quoted) {
        const std::size_t at = out.size();
        // Room for the widest case, three UTF-8 bytes for each byte, then cut back to what was
        // written.
        out.resize(at + bytes.size() * 3);
        out.resize(static_cast<std::size_t>(cp1252::ToUtf8(bytes, out.data() + at) - out.data()));
        return;
    }
    out.push_back('"');
    // The field a"b becomes "a""b". The bound includes bytes.size() so that a quote in last place
    // is followed by an empty part and the usual exit.
    for (std::size_t from = 0; from <= bytes.size();) {
        const std::size_t quote = std::min(bytes.find('"', from), bytes.size());
        const std::size_t at = out.size();
        const std::string_view part = bytes.substr(from, quote - from);
        out.resize(at + part.size() * 3);
        out.resize(static_cast<std::size_t>(cp1252::ToUtf8(part, out.data() + at) - out.data()));
        if (quote == bytes.size()) break;
        out.append("\"\"");
        from = quote + 1;
    }
    out.push_back('"');
}

bool WriteCsvAnswers(int fd, const ExportedRows& rows) {
    std::string buffer;
    buffer.reserve(kBufferSize + 4096);
    buffer.append(kByteOrderMark).append(kHeader);
    const std::int64_t count = rows.Count();
    for (std::int64_t row = 0; row < count; ++row) {
        // The code is copied into the buffer before Label is called, since its view need not
        // outlast that call.
        AppendCsvField(rows.Code(row), buffer);
        buffer.push_back(';');
        AppendCsvField(rows.Label(row), buffer);
        buffer.append("\r\n");
        if (buffer.size() >= kBufferSize) {
            if (!WriteAll(fd, buffer)) return false;
            buffer.clear();
        }
    }
    return WriteAll(fd, buffer);
}

}  // namespace talvane
