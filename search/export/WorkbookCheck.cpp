#include "WorkbookCheck.h"

#include <array>
#include <string>
#include <string_view>

#include <unistd.h>

#include <zip.h>

namespace talvane {

namespace {

constexpr std::string_view kSheetPart = "xl/worksheets/sheet1.xml";
constexpr std::string_view kRowStart = "<row ";

// An XML part read a block at a time: its root element's name, the rows it starts, its last bytes.
class PartReading {
public:
    void Take(std::string_view block) {
        if (root_.empty()) FindRoot(block);
        // A row start cut between two blocks is found in the bytes kept from the previous one.
        std::string joined = carried_;
        joined.append(block.substr(0, std::min(block.size(), kRowStart.size() - 1)));
        rows_ += Count(joined);
        rows_ += Count(block);
        tail_.append(block);
        if (tail_.size() > kTailSize) tail_.erase(0, tail_.size() - kTailSize);
        carried_ = std::string(block.substr(block.size() - std::min(block.size(), kRowStart.size() - 1)));
    }

    // Whether the part ends with its root's closing tag (or the root closes itself).
    bool EndsWhole() const {
        if (root_.empty()) return false;
        std::string_view end = tail_;
        while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' ')) end.remove_suffix(1);
        return rootClosesItself_ ? end.ends_with("/>") : end.ends_with("</" + root_ + ">");
    }
    std::int64_t Rows() const { return rows_; }

private:
    static constexpr std::size_t kTailSize = 256;

    static std::int64_t Count(std::string_view text) {
        std::int64_t found = 0;
        for (std::size_t at = text.find(kRowStart); at != std::string_view::npos; at = text.find(kRowStart, at + 1))
            ++found;
        return found;
    }

    // The first element that is no declaration, comment or processing instruction.
    void FindRoot(std::string_view block) {
        head_.append(block.substr(0, std::min<std::size_t>(block.size(), 4096)));
        for (std::size_t at = head_.find('<'); at != std::string::npos; at = head_.find('<', at + 1)) {
            if (at + 1 >= head_.size() || head_[at + 1] == '?' || head_[at + 1] == '!') continue;
            const std::size_t end = head_.find_first_of(" \t\r\n/>", at + 1);
            if (end == std::string::npos) return;
            root_ = head_.substr(at + 1, end - at - 1);
            const std::size_t close = head_.find('>', end);
            rootClosesItself_ = close != std::string::npos && close > 0 && head_[close - 1] == '/';
            return;
        }
    }

    std::string head_;
    std::string root_;
    bool rootClosesItself_ = false;
    std::string tail_;
    std::string carried_;
    std::int64_t rows_ = 0;
};

// Reads one part through; false when it cannot be read whole (its checksum included) or, for an
// XML part, when it does not end whole. `rows`: the sheet's rows, for the sheet.
bool ReadPart(zip_t* archive, zip_uint64_t index, std::int64_t& rows) {
    const char* name = zip_get_name(archive, index, 0);
    if (name == nullptr) return false;
    const std::string_view partName = name;
    const bool xml = partName.ends_with(".xml") || partName.ends_with(".rels");
    zip_file_t* part = zip_fopen_index(archive, index, 0);
    if (part == nullptr) return false;
    PartReading reading;
    std::array<char, 1 << 16> block{};
    zip_int64_t got = 0;
    while ((got = zip_fread(part, block.data(), block.size())) > 0)
        if (xml) reading.Take(std::string_view(block.data(), static_cast<std::size_t>(got)));
    const bool read = got == 0 && zip_fclose(part) == 0;
    if (got != 0) zip_fclose(part);
    if (!read || (xml && !reading.EndsWhole())) return false;
    if (partName == kSheetPart) rows = reading.Rows();
    return true;
}

}  // namespace

bool IsWholeWorkbook(int fd, std::int64_t sheetRows) {
    const int own = ::dup(fd);  // the archive closes the descriptor it is given
    if (own < 0) return false;
    if (::lseek(own, 0, SEEK_SET) != 0) {
        ::close(own);
        return false;
    }
    int error = 0;
    zip_t* archive = zip_fdopen(own, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        ::close(own);
        return false;
    }
    std::int64_t rows = -1;
    bool whole = true;
    const zip_int64_t parts = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; whole && index < parts; ++index)
        whole = ReadPart(archive, static_cast<zip_uint64_t>(index), rows);
    zip_discard(archive);
    return whole && rows == sheetRows;
}

}  // namespace talvane
