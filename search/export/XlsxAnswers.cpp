#include "XlsxAnswers.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xlsxwriter.h>

#include "Cp1252.h"
#include "FileIo.h"
#include "RemoveOnSignal.h"
#include "WorkbookCheck.h"

namespace talvane {

namespace {

constexpr const char* kSheetName = "R\xC3\xA9ponses";

// $TMPDIR when set, else /tmp.
std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether an escape "_xHHHH_" starts at `at`.
bool EscapeAt(std::string_view text, std::size_t at) {
    return at + 7 <= text.size() && text[at] == '_' && text[at + 1] == 'x' && text[at + 6] == '_' &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at) + 2,
                       text.begin() + static_cast<std::ptrdiff_t>(at) + 6, IsHexDigit);
}

// A cell's text as libxlsxwriter takes it: the bytes in UTF-8, where an underscore that would read
// as an escape is written "_x005F_", and a NUL, which a C string cannot carry, "_x0000_". The
// library itself escapes the other characters XML cannot hold.
std::string CellText(std::string_view bytes) {
    std::string text(bytes.size() * 3, '\0');
    char* out = text.data();
    for (std::size_t from = 0; from < bytes.size();) {
        std::size_t special = bytes.find_first_of(std::string_view("_\0", 2), from);
        while (special != std::string_view::npos && bytes[special] == '_' && !EscapeAt(bytes, special))
            special = bytes.find_first_of(std::string_view("_\0", 2), special + 1);
        const std::size_t end = std::min(special, bytes.size());
        out = cp1252::ToUtf8(bytes.substr(from, end - from), out);
        if (end == bytes.size()) break;
        const std::string_view escape = bytes[end] == '\0' ? "_x0000_" : "_x005F_";
        const std::size_t at = static_cast<std::size_t>(out - text.data());
        text.resize(text.size() + escape.size());
        out = text.data() + at;
        out = std::copy(escape.begin(), escape.end(), out);
        from = end + 1;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

// Writes a cell's text, none for an empty one; LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED, and nothing
// written, for a text longer than a cell holds.
lxw_error WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, std::string_view bytes) {
    if (bytes.empty()) return LXW_NO_ERROR;
    if (bytes.size() > static_cast<std::size_t>(kMostCellCharacters)) return LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
    return worksheet_write_string(sheet, row, column, CellText(bytes).c_str(), nullptr);
}

double ColumnWidth(std::size_t longest, double least, double most) {
    return std::clamp(static_cast<double>(longest) + 2, least, most);
}

// The workbook as libxlsxwriter writes it: a file of its own name in the temporary folder, held
// open here so that it can be read once the library has closed it. Its name goes at once, or when
// the process ends by a signal.
class TemporaryWorkbook {
public:
    TemporaryWorkbook() : folder_(TemporaryFolder()), name_(folder_ + "/.talvane-export-XXXXXX.xlsx") {
        fd_ = ::mkostemps(name_.data(), 5, O_CLOEXEC);
        if (fd_ >= 0) watched_ = std::make_unique<RemoveOnSignal>(name_.c_str());
    }
    ~TemporaryWorkbook() {
        RemoveName();
        if (fd_ >= 0) ::close(fd_);
    }
    TemporaryWorkbook(const TemporaryWorkbook&) = delete;
    TemporaryWorkbook& operator=(const TemporaryWorkbook&) = delete;

    int Fd() const { return fd_; }
    const std::string& Name() const { return name_; }
    const std::string& Folder() const { return folder_; }
    void RemoveName() {
        if (!watched_) return;
        ::unlink(name_.c_str());
        watched_.reset();
    }

private:
    std::string folder_;
    std::string name_;
    int fd_ = -1;
    std::unique_ptr<RemoveOnSignal> watched_;
};

// A failure of libxlsxwriter in the temporary folder; `systemError`, errno right after it, tells
// why when the library's own failure came from the system.
ExportFailure LibraryFailure(lxw_error failure, int systemError, const std::string& folder) {
    if (failure == LXW_ERROR_MEMORY_MALLOC_FAILED) return {ENOMEM, FrenchReason(ENOMEM)};
    std::string reason = "le classeur n'a pas pu être préparé dans le dossier temporaire « " + folder + " »";
    if (failure >= LXW_ERROR_CREATING_XLSX_FILE && failure <= LXW_ERROR_ZIP_CLOSE && systemError != 0)
        return {systemError, reason + " : " + FrenchReason(systemError)};
    return {0, reason + " (erreur n° " + std::to_string(static_cast<int>(failure)) + " de libxlsxwriter)"};
}

// A code, or the label of `code`, longer than a cell holds.
ExportFailure TooLongCell(std::string_view what, std::string_view code, std::int64_t row) {
    std::string reason(what);
    if (!code.empty()) reason += " du code « " + cp1252::ToUtf8(code) + " »";
    return {0, reason + " (réponse n° " + std::to_string(row + 1) +
                   ") dépasse les 32 767 caractères qu'une cellule de classeur peut contenir : exportez les "
                   "réponses en CSV"};
}

// Copies the workbook made in `from` to `to`.
ExportFailure CopyWorkbook(const TemporaryWorkbook& from, int to) {
    struct stat made {};
    if (::fstat(from.Fd(), &made) != 0) return {errno, FrenchReason(errno)};
    constexpr std::size_t kBufferSize = std::size_t{1} << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    const auto size = static_cast<std::size_t>(made.st_size);
    for (std::size_t offset = 0; offset < size;) {
        const std::size_t part = std::min(kBufferSize, size - offset);
        const int readError = ReadWholeAt(from.Fd(), buffer.get(), part, offset);
        if (readError != 0) {
            const int error = readError < 0 ? EIO : readError;
            return {error, "le classeur préparé dans le dossier temporaire « " + from.Folder() +
                               " » n'a pas pu être relu : " + FrenchReason(error)};
        }
        if (!WriteAll(to, std::string_view(buffer.get(), part))) return {errno, FrenchReason(errno)};
        offset += part;
    }
    return {};
}

}  // namespace

ExportFailure WorkbookCountRefusal(std::int64_t count) {
    if (count <= kMostWorkbookAnswers) return {};
    return {0, "un classeur ne peut pas contenir plus de 1 048 575 réponses, il y en a " + std::to_string(count) +
                   " : exportez-les en CSV"};
}

ExportFailure WriteXlsxAnswers(int fd, const ExportedRows& rows) {
    const std::int64_t count = rows.Count();
    if (ExportFailure refusal = WorkbookCountRefusal(count)) return refusal;
    TemporaryWorkbook temporary;
    if (temporary.Fd() < 0)
        return {errno, "le dossier temporaire « " + temporary.Folder() +
                           " » ne peut pas recevoir le classeur : " + FrenchReason(errno)};

    std::string libraryFolder = temporary.Folder();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // each row goes to the library's own temporary file
    options.tmpdir = libraryFolder.data();
    lxw_workbook* workbook = workbook_new_opt(temporary.Name().c_str(), &options);
    if (workbook == nullptr) return {ENOMEM, FrenchReason(ENOMEM)};
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, kSheetName);
    lxw_format* bold = workbook_add_format(workbook);
    if (sheet == nullptr || bold == nullptr) {
        lxw_workbook_free(workbook);
        return {ENOMEM, FrenchReason(ENOMEM)};
    }
    format_set_bold(bold);

    std::optional<ExportFailure> failure;
    lxw_error written = worksheet_write_string(sheet, 0, 0, "Code", bold);
    if (written == LXW_NO_ERROR) written = worksheet_write_string(sheet, 0, 1, "Libell\xC3\xA9", bold);
    std::size_t longestCode = 0;
    std::size_t longestLabel = 0;
    for (std::int64_t row = 0; row < count && written == LXW_NO_ERROR; ++row) {
        const auto sheetRow = static_cast<lxw_row_t>(row + 1);
        const std::string code(rows.Code(row));  // the next call may take its view
        written = WriteCell(sheet, sheetRow, 0, code);
        if (written == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) failure = TooLongCell("le code", {}, row);
        if (written != LXW_NO_ERROR) break;
        const std::string_view label = rows.Label(row);
        written = WriteCell(sheet, sheetRow, 1, label);
        if (written == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) failure = TooLongCell("le libellé", code, row);
        longestCode = std::max(longestCode, code.size());
        longestLabel = std::max(longestLabel, label.size());
    }
    if (written != LXW_NO_ERROR) {
        lxw_workbook_free(workbook);
        return failure ? *failure : LibraryFailure(written, 0, temporary.Folder());
    }
    worksheet_set_column(sheet, 0, 0, ColumnWidth(longestCode, 10, 30), nullptr);
    worksheet_set_column(sheet, 1, 1, ColumnWidth(longestLabel, 20, 100), nullptr);

    errno = 0;
    const lxw_error closed = workbook_close(workbook);  // frees the workbook, whatever the outcome
    const int systemError = errno;
    temporary.RemoveName();
    if (closed != LXW_NO_ERROR) return LibraryFailure(closed, systemError, temporary.Folder());
    if (!IsWholeWorkbook(temporary.Fd(), count + 1))
        return {0, "le classeur n'a pas pu être préparé en entier dans le dossier temporaire « " + temporary.Folder() +
                       " » (plus de place sur le disque ?)"};
    return CopyWorkbook(temporary, fd);
}

}  // namespace talvane
