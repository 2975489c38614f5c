// .xlsx (SpreadsheetML in a zip archive): the workbook's sheets and their parts from its
// relationships, the shared strings and the cell formats read first, then a sheet's XML read in
// blocks, one row at a time.

#include <charconv>
#include <map>
#include <optional>

#include "CellText.h"
#include "Workbook.h"
#include "ZipXml.h"

namespace talvane::sheets {

namespace {

// SpreadsheetML writes a character XML cannot hold as "_xHHHH_" ("_x000D_" for CR), and an
// underscore that would read as one as "_x005F_".
void AppendDecoded(std::string_view text, std::string& out) {
    // Escapes are decoded into a buffer of their own first, so that a line break written as
    // "_x000D_" goes through AppendWithLineFeeds like one written plainly.
    std::string raw;
    raw.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned code = 0;
        // The length test comes first, so that text[i + 6] is inside the text. The parse must stop
        // exactly at the closing underscore: with fewer than four hexadecimal digits it stops
        // earlier, and the underscore is copied as it is.
        if (text[i] == '_' && i + 7 <= text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
            std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16).ptr == text.data() + i + 6) {
            // The code is written as UTF-8: 000D gives one byte, 00E9 gives C3 A9, 20AC gives E2
            // 82 AC.
            if (code < 0x80) {
                raw.push_back(static_cast<char>(code));
            } else if (code < 0x800) {
                raw.push_back(static_cast<char>(0xC0 | (code >> 6)));
                raw.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else {
                raw.push_back(static_cast<char>(0xE0 | (code >> 12)));
                raw.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                raw.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            }
            // What was decoded is not looked at again: "_x005F_x000D_" gives "_" and then "x000D_"
            // copied plainly, so the text "_x000D_" and not a CR.
            i += 7;
            continue;
        }
        raw.push_back(text[i++]);
    }
    AppendWithLineFeeds(raw, out);
}

// The folder of a part ("xl/" for "xl/workbook.xml") and a relationship's target from it.
std::string FolderOf(const std::string& part) {
    // The closing slash is kept, as TargetFrom appends to the folder directly; a part at the
    // archive's root has an empty folder.
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}
std::string TargetFrom(const std::string& folder, std::string_view target) {
    // A target with a leading slash counts from the archive's root, whose entries are named
    // without that slash.
    if (target.starts_with('/')) return std::string(target.substr(1));
    std::string path = folder;
    // Each "../" takes one folder off the end: from "xl/worksheets/", "../media/a.xml" loses its
    // prefix, the path becomes "xl/", and the result is "xl/media/a.xml".
    while (target.starts_with("../")) {
        target.remove_prefix(3);
        // Already at the root: a further "../" is dropped, since pop_back needs a string that is
        // not empty.
        if (path.empty()) continue;
        path.pop_back();
        const std::size_t slash = path.rfind('/');
        path.erase(slash == std::string::npos ? 0 : slash + 1);
    }
    return path.append(target);
}

// A relationships part: each Id's type and target.
struct Relationships : XmlHandler {
    struct Target {
        std::string type;
        std::string path;
    };
    std::map<std::string, Target, std::less<>> byId;
    // Must be set before the part is parsed, because targets are resolved as their elements
    // arrive. Left empty, it resolves them from the archive's root, as Load wants for
    // "_rels/.rels".
    std::string folder;

    void StartElement(std::string_view name, const char** attributes) override {
        if (name != "Relationship") return;
        byId[std::string(AttributeOf(attributes, "Id"))] = {std::string(AttributeOf(attributes, "Type")),
                                                            TargetFrom(folder, AttributeOf(attributes, "Target"))};
    }
    void EndElement(std::string_view) override {}
    void Characters(std::string_view) override {}

    // The end of the type is compared because the transitional and strict variants of the format
    // put different URIs before the same last word. When several match, the first in the order of
    // the Ids is taken.
    std::optional<std::string> OfType(std::string_view typeEnd) const {
        for (const auto& [id, target] : byId) {
            if (target.type.ends_with(typeEnd)) return target.path;
        }
        return std::nullopt;
    }
};

struct SheetEntry {
    std::string name;
    // The Id that Load looks up among the workbook part's relationships to find the sheet's XML.
    std::string relationship;
};

struct WorkbookPart : XmlHandler {
    std::vector<SheetEntry> sheets;
    void StartElement(std::string_view name, const char** attributes) override {
        if (name == "sheet")
            sheets.push_back(
                {std::string(AttributeOf(attributes, "name")), std::string(AttributeOf(attributes, "id"))});
    }
    void EndElement(std::string_view) override {}
    void Characters(std::string_view) override {}
};

// The shared strings, held end to end in one string: an office suite writes every text cell
// there, so they are the workbook's text and cannot be read later than the sheets that use them.
struct SharedStrings : XmlHandler {
    std::string text;
    // Where each string ends in `text`; it begins where the one before ends. "Paris", "" and
    // "Lyon" give 5, 5, 9, so the third is the 4 bytes from 5.
    std::vector<std::size_t> ends;
    // The raw text of the string at hand. Formatted text comes as several t elements, joined here
    // and decoded once at the end, so an escape cut between two pieces is still seen whole.
    std::string item;
    bool inItem = false;
    bool inText = false;
    int phonetic = 0;  // inside a reading aid (rPh), whose text is not the cell's

    void StartElement(std::string_view name, const char**) override {
        if (name == "si") {
            inItem = true;
            item.clear();
        } else if (name == "rPh") {
            ++phonetic;
        } else if (name == "t" && inItem && phonetic == 0) {
            inText = true;
        }
    }
    void EndElement(std::string_view name) override {
        if (name == "si") {
            AppendDecoded(item, text);
            // An empty string gets its end too: cells refer to strings by position, and skipping
            // one would shift all those after it.
            ends.push_back(text.size());
            inItem = false;
        } else if (name == "rPh") {
            --phonetic;
        } else if (name == "t") {
            inText = false;
        }
    }
    void Characters(std::string_view chars) override {
        if (inText) item.append(chars);
    }
    std::optional<std::string_view> At(std::size_t index) const {
        // EndCell takes nullopt as the sign of a damaged workbook. A view returned otherwise
        // points into `text`, which no longer grows once Load has parsed the part.
        if (index >= ends.size()) return std::nullopt;
        const std::size_t begin = index == 0 ? 0 : ends[index - 1];
        return std::string_view(text).substr(begin, ends[index] - begin);
    }
};

// The cell formats: for each (by its place in cellXfs), the zero digits its number format shows.
struct Styles : XmlHandler {
    std::map<std::size_t, std::size_t> zeroDigitsOfFormat;  // number format id -> digits
    std::vector<std::size_t> formatOfCell;                  // cell format -> number format id
    // The styles part also lists xf elements under cellStyleXfs. Counting those would shift the
    // positions that cells refer to in their "s" attribute.
    bool inCellFormats = false;

    void StartElement(std::string_view name, const char** attributes) override {
        if (name == "numFmt") {
            zeroDigitsOfFormat[Number(AttributeOf(attributes, "numFmtId"))] =
                ZeroDigitsOf(AttributeOf(attributes, "formatCode"));
        } else if (name == "cellXfs") {
            inCellFormats = true;
        } else if (name == "xf" && inCellFormats) {
            formatOfCell.push_back(Number(AttributeOf(attributes, "numFmtId")));
        }
    }
    void EndElement(std::string_view name) override {
        if (name == "cellXfs") inCellFormats = false;
    }
    void Characters(std::string_view) override {}

    // Zero when the text is empty or is no number, so a cell without an "s" attribute gets the
    // first cell format.
    static std::size_t Number(std::string_view text) {
        std::size_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    // Two steps: a cell with s="2" takes formatOfCell[2], say 164, then the digits kept for 164.
    // Formats the workbook does not define itself, and positions past the list, add no zeros.
    std::size_t ZeroDigitsOfCell(std::size_t cellFormat) const {
        if (cellFormat >= formatOfCell.size()) return 0;
        const auto found = zeroDigitsOfFormat.find(formatOfCell[cellFormat]);
        // Built-in format 1 is "0": no zeros added.
        return found == zeroDigitsOfFormat.end() ? 0 : found->second;
    }
};

// The column of a cell reference ("C12" is column 2), or nullopt when it names none.
std::optional<std::size_t> ColumnOf(std::string_view reference) {
    std::size_t column = 0, letters = 0;
    for (const char c : reference) {
        if (c == '$') continue;
        if (c < 'A' || c > 'Z') break;
        // Letters are digits in base 26 running from A = 1 to Z = 26: "AA" is 1 * 26 + 1 = 27,
        // hence column 26 from 0, and "XFD" is 16384, hence 16383, the last one EndCell accepts.
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
        // Stopping past three letters also keeps a long run of them from overflowing the number.
        // The cell is then placed as if it had no reference.
        if (++letters > 3) return std::nullopt;
    }
    if (letters == 0) return std::nullopt;
    return column - 1;
}

// A sheet's rows: cells placed by their reference, or after the previous one when they have
// none; the same for rows.
struct SheetPart : XmlHandler {
    const SharedStrings* strings = nullptr;
    const Styles* styles = nullptr;
    XmlEntry* xml = nullptr;
    // The caller's row, set by NextRow before the parse runs on; the other three pointers are set
    // by StartSheet.
    SheetRow* row = nullptr;
    // The first fault met in a cell, in French. Handlers return nothing, so it waits here until
    // NextRow looks at it.
    std::string failure;

    std::uint64_t lastRow = 0;
    std::size_t column = 0;  // the next cell's, when it has no reference
    bool inRow = false;
    bool inCell = false;
    std::size_t cellColumn = 0;
    std::string type;
    std::size_t zeroDigits = 0;
    std::string value;
    std::string inlineText;
    bool inValue = false;
    bool inInline = false;
    bool inText = false;
    int phonetic = 0;
    std::string text;

    void StartElement(std::string_view name, const char** attributes) override {
        if (name == "row") {
            std::uint64_t number = 0;
            const std::string_view r = AttributeOf(attributes, "r");
            // Row numbers always rise: one that is missing, unreadable or not past the last gives
            // way to the next number, so rows marked 5, nothing, 3 become 5, 6, 7.
            if (std::from_chars(r.data(), r.data() + r.size(), number).ec != std::errc{} || number <= lastRow) {
                number = lastRow + 1;
            }
            lastRow = number;
            row->Clear();
            row->number = number;
            column = 0;
            inRow = true;
        } else if (name == "c" && inRow) {
            const std::optional<std::size_t> at = ColumnOf(AttributeOf(attributes, "r"));
            // A cell without a reference follows the one before: after "C1" (column 2) it goes in
            // column 3.
            cellColumn = at.value_or(column);
            column = cellColumn + 1;
            type = AttributeOf(attributes, "t");
            zeroDigits = styles->ZeroDigitsOfCell(Styles::Number(AttributeOf(attributes, "s")));
            value.clear();
            inlineText.clear();
            // From here to the cell's end, v, is and t elements are heeded; outside a cell they
            // are ignored.
            inCell = true;
        } else if (!inCell) {
            return;
        } else if (name == "v") {
            inValue = true;
        } else if (name == "is") {
            inInline = true;
        } else if (name == "rPh") {
            ++phonetic;
        } else if (name == "t" && inInline && phonetic == 0) {
            inText = true;
        }
    }

    void EndElement(std::string_view name) override {
        if (name == "row" && inRow) {
            inRow = false;
            // Stops the parse so that NextRow can hand this row on. Without it the next row
            // element would clear the row before the caller had seen it.
            xml->Pause();
        } else if (name == "c" && inCell) {
            inCell = false;
            EndCell();
        } else if (name == "v") {
            inValue = false;
        } else if (name == "is") {
            inInline = false;
        } else if (name == "rPh") {
            --phonetic;
        } else if (name == "t") {
            inText = false;
        }
    }

    void Characters(std::string_view chars) override {
        // The parser may give one text in several pieces, so they are appended and read at the
        // cell's end.
        if (inValue) value.append(chars);
        if (inText) inlineText.append(chars);
    }

    void EndCell() {
        // Checked before Set, which would otherwise enlarge the row to whatever column the
        // reference names.
        if (cellColumn >= kMostColumns) {
            if (failure.empty()) failure = "le classeur est endommagé (une cellule au-delà de la colonne XFD)";
            return;
        }
        text.clear();
        if (type == "s") {
            std::size_t index = 0;
            const auto parsed = std::from_chars(value.data(), value.data() + value.size(), index);
            const std::optional<std::string_view> shared =
                parsed.ec == std::errc{} ? strings->At(index) : std::optional<std::string_view>{};
            // A text that cannot be found refuses the workbook, rather than passing for an empty
            // cell.
            if (!shared) {
                if (failure.empty())
                    failure = "le classeur est endommagé (une cellule renvoie à un texte qui n'existe pas)";
                return;
            }
            text = *shared;
        } else if (type == "inlineStr") {
            AppendDecoded(inlineText, text);
        } else if (type == "b") {
            // A boolean cell without a value stays empty instead of reading as false.
            if (!value.empty()) AppendBooleanText(value == "1", text);
        } else if (type == "str" || type == "e" || type == "d") {
            AppendDecoded(value, text);
        } else {
            // No type, or any other, means a number.
            double number = 0;
            const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
            // The whole value must be a number; one such as "12 kg" is kept as its text, and an
            // empty value gives no text.
            if (parsed.ec == std::errc{} && parsed.ptr == value.data() + value.size()) {
                AppendNumberText(number, zeroDigits, text);
            } else {
                text = value;
            }
        }
        // Cells without text are not set, so formatted but empty cells at the end of a row do not
        // lengthen it.
        if (text.empty()) return;
        row->Set(cellColumn, text);
        if (row->bytes > SheetReader::kMostRowBytes && failure.empty())
            failure = "une ligne de la feuille dépasse 64 Mo";
    }
};

class XlsxWorkbook : public Workbook {
public:
    bool Load(const std::string& path, SheetFailure& failure) {
        if (!archive_.Open(path, failure)) return false;
        // Parts are found by following relationships: "_rels/.rels" leads to the workbook part,
        // whose own relationships lead to the sheets, the shared strings and the styles.
        Relationships root;
        if (!ParseEntry(archive_, "_rels/.rels", root, failure)) return false;
        const std::string workbookPart = root.OfType("/officeDocument").value_or("xl/workbook.xml");
        WorkbookPart workbook;
        if (!ParseEntry(archive_, workbookPart, workbook, failure)) return false;
        Relationships parts;
        parts.folder = FolderOf(workbookPart);
        // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels".
        const std::string partsEntry = parts.folder + "_rels/" + workbookPart.substr(parts.folder.size()) + ".rels";
        if (!ParseEntry(archive_, partsEntry, parts, failure)) return false;
        for (const SheetEntry& sheet : workbook.sheets) {
            const auto found = parts.byId.find(sheet.relationship);
            if (found == parts.byId.end()) {
                failure = Refusal("le classeur est endommagé (la feuille « " + sheet.name + " » n'a pas de contenu)");
                return false;
            }
            // The two lists are filled together, so that one index gives a sheet's name and its
            // part.
            names_.push_back(sheet.name);
            sheetParts_.push_back(found->second.path);
        }
        // The shared strings and the styles are both optional. Without the first, a cell that
        // refers to a shared string is refused; without the second, no zeros are added.
        if (const auto shared = parts.OfType("/sharedStrings")) {
            if (!ParseEntry(archive_, *shared, strings_, failure)) return false;
        }
        if (const auto styles = parts.OfType("/styles")) {
            if (!ParseEntry(archive_, *styles, styles_, failure)) return false;
        }
        return true;
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    bool StartSheet(std::size_t index, SheetFailure& failure) override {
        // Starts afresh, above all with lastRow at 0: a number left from a sheet read earlier
        // would renumber this one's rows.
        part_ = SheetPart{};
        part_.strings = &strings_;
        part_.styles = &styles_;
        part_.xml = &xml_;
        // The index must be below the count of SheetNames(), as at() throws past it.
        return xml_.Open(archive_, sheetParts_.at(index), part_, failure);
    }

    bool NextRow(SheetRow& row, SheetFailure& failure) override {
        part_.row = &row;
        const XmlEntry::Step step = xml_.Run(failure);
        // Looked at before the step, because a row with a faulty cell still ends in a pause and
        // would be handed on as good.
        if (!part_.failure.empty()) {
            failure = Refusal(part_.failure);
            return false;
        }
        // Anything but a pause means there is no row to give: the end of the sheet, or a failure
        // of the parse.
        return step == XmlEntry::Step::Paused;
    }

    std::uint64_t Done() const override { return xml_.Done(); }
    std::uint64_t Total() const override { return xml_.Total(); }

private:
    ZipArchive archive_;
    std::vector<std::string> names_;
    std::vector<std::string> sheetParts_;
    SharedStrings strings_;
    Styles styles_;
    XmlEntry xml_;
    // Holds pointers to the members above, so the workbook must stay where it is in memory once a
    // sheet is started.
    SheetPart part_;
};

}  // namespace

std::unique_ptr<Workbook> OpenXlsxWorkbook(const std::string& path, SheetFailure& failure) {
    auto workbook = std::make_unique<XlsxWorkbook>();
    if (!workbook->Load(path, failure)) return nullptr;
    return workbook;
}

}  // namespace talvane::sheets
