// .ods (OpenDocument in a zip archive): every sheet is a table of content.xml, read in blocks one
// row at a time. A cell's text is the paragraphs it shows, which hold the text of its number as
// its format shows it ("01" for 1 in a two-digit format).

#include <algorithm>
#include <charconv>

#include "CellText.h"
#include "Workbook.h"
#include "ZipXml.h"

namespace talvane::sheets {

namespace {

constexpr std::string_view kContent = "content.xml";
// 1,048,576 rows: NextRow ends the sheet there, without a failure.
constexpr std::uint64_t kMostRows = std::uint64_t{1} << 20;

// A repeat count, at least 1: text that is empty, not a number, too large for size_t or zero
// counts as 1, so a row or cell is there at least once.
std::size_t CountOf(const char** attributes, std::string_view name) {
    const std::string_view text = AttributeOf(attributes, name);
    std::size_t count = 1;
    if (std::from_chars(text.data(), text.data() + text.size(), count).ec != std::errc{} || count == 0) return 1;
    return count;
}

// The tables of content.xml: their names; for the one at `wanted`, its rows.
struct ContentPart : XmlHandler {
    std::vector<std::string>* names = nullptr;  // collected when set
    // The default matches no table, since `table` is counted up from 0.
    std::size_t wanted = static_cast<std::size_t>(-1);
    XmlEntry* xml = nullptr;
    SheetRow* row = nullptr;

    // Starts one below 0: the first table's increment wraps it round to 0.
    std::size_t table = static_cast<std::size_t>(-1);  // the table at hand, from 0
    int tableDepth = 0;                                // tables inside a cell are its content
    bool inWanted = false;
    bool wantedDone = false;
    std::uint64_t nextRow = 1;
    std::size_t rowRepeat = 1;
    std::size_t column = 0;

    bool inCell = false;
    std::size_t cellRepeat = 1;
    // Paragraphs begun in the cell, which decides in EndCell between the shown text and the stored
    // value; `inParagraph` tells whether characters are being taken now.
    int paragraphs = 0;
    int inParagraph = 0;
    int annotation = 0;  // a comment on the cell, not its text
    std::string valueType;
    std::string value;
    std::string shown;
    std::string text;

    void StartElement(std::string_view name, const char** attributes) override {
        if (name == "table") {
            // An inner table changes the depth and nothing else, so it neither takes a number of
            // its own nor resets the row count of the table around it.
            if (tableDepth++ > 0) return;
            ++table;
            if (names != nullptr) names->emplace_back(AttributeOf(attributes, "name"));
            inWanted = table == wanted;
            nextRow = 1;
            return;
        }
        // Inside a nested table the depth is 2, so its rows and cells are passed over here and in
        // EndElement; otherwise they would clear the outer row or end the outer cell early.
        if (!inWanted || tableDepth != 1) return;
        if (name == "table-row") {
            row->Clear();
            row->number = nextRow;
            rowRepeat = CountOf(attributes, "number-rows-repeated");
            column = 0;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            inCell = true;
            cellRepeat = CountOf(attributes, "number-columns-repeated");
            paragraphs = 0;
            valueType = AttributeOf(attributes, "value-type");
            // Each value type keeps its value in an attribute of its own. EndCell falls back on it
            // when the cell has no paragraph.
            value = valueType == "boolean" ? AttributeOf(attributes, "boolean-value")
                    : valueType == "date"  ? AttributeOf(attributes, "date-value")
                    : valueType == "time"  ? AttributeOf(attributes, "time-value")
                                           : AttributeOf(attributes, "value");
            shown.clear();
        } else if (inCell && name == "annotation") {
            // While this is above 0, the paragraphs and characters of the comment stay out of
            // `shown`.
            ++annotation;
        } else if (!inCell || annotation > 0) {
            return;
        } else if (name == "p" || name == "h") {
            // The break goes before each paragraph but the first, so paragraphs "a" and "b" give
            // "a\nb" with no line feed at the end.
            if (paragraphs++ > 0) shown.push_back('\n');
            ++inParagraph;
        } else if (inParagraph > 0 && name == "s") {
            // OpenDocument collapses runs of spaces in plain text, so further spaces come as this
            // element with their count.
            shown.append(CountOf(attributes, "c"), ' ');
        } else if (inParagraph > 0 && name == "tab") {
            shown.push_back('\t');
        } else if (inParagraph > 0 && name == "line-break") {
            shown.push_back('\n');
        }
    }

    void EndElement(std::string_view name) override {
        if (name == "table") {
            if (--tableDepth > 0) return;
            if (inWanted) {
                inWanted = false;
                wantedDone = true;
                // This pause brings no row: NextRow tells it from a row's pause by `wantedDone`.
                xml->Pause();
            }
            return;
        }
        if (!inWanted || tableDepth != 1) return;
        if (name == "table-row") {
            // Counts the repeated rows too: row 5 repeated 3 times makes the next one row 8.
            nextRow += rowRepeat;
            // Hands the filled row to NextRow, so that one row at a time is held in memory.
            xml->Pause();
        } else if (name == "table-cell" || name == "covered-table-cell") {
            inCell = false;
            EndCell();
        } else if (name == "annotation") {
            --annotation;
        } else if (annotation == 0 && (name == "p" || name == "h")) {
            --inParagraph;
        }
    }

    void Characters(std::string_view chars) override {
        if (inCell && annotation == 0 && inParagraph > 0) shown.append(chars);
    }

    // Chooses the cell's text once all of it is read: its paragraphs if it has any, else its
    // stored value by type. A number that does not parse leaves the cell empty.
    void EndCell() {
        text.clear();
        if (paragraphs > 0) {
            AppendWithLineFeeds(shown, text);
        } else if (valueType == "float" || valueType == "percentage" || valueType == "currency") {
            double number = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), number).ec == std::errc{}) {
                // No zero digits are asked for, as the cell's format is not read here.
                AppendNumberText(number, 0, text);
            }
        } else if (valueType == "boolean") {
            AppendBooleanText(value == "true", text);
        } else {
            // Dates and times without a paragraph keep the text of their attribute, as do plain
            // values of other types.
            text = value;
        }
        const std::size_t from = column;
        // The column moves on even for an empty cell, so later cells keep their places: a cell at
        // column 2 repeated 3 times puts the next at column 5.
        column += cellRepeat;
        if (text.empty()) return;
        // A text repeated over cells is in each of them; past the last column there is none.
        for (std::size_t c = from; c < std::min(column, kMostColumns); ++c) row->Set(c, text);
    }
};

class OdsWorkbook : public Workbook {
public:
    bool Load(const std::string& path, SheetFailure& failure) {
        if (!archive_.Open(path, failure)) return false;
        std::string manifest;
        if (archive_.Has("META-INF/manifest.xml") &&
            !archive_.ReadWhole("META-INF/manifest.xml", std::size_t{1} << 20, manifest, failure)) {
            return false;
        }
        // An encrypted document says how its parts were encrypted in its manifest.
        if (manifest.find("encryption-data") != std::string::npos) {
            failure = Refusal("le classeur est protégé par un mot de passe : enregistrez-le sans mot de passe");
            return false;
        }
        // Only the names are collected in this pass: `wanted` keeps its default, so no row is
        // handled and the null `xml` and `row` are never followed.
        ContentPart names;
        names.names = &names_;
        return ParseEntry(archive_, std::string(kContent), names, failure);
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    bool StartSheet(std::size_t index, SheetFailure& failure) override {
        part_ = ContentPart{};
        part_.wanted = index;
        part_.xml = &xml_;
        return xml_.Open(archive_, std::string(kContent), part_, failure);
    }

    bool NextRow(SheetRow& row, SheetFailure& failure) override {
        // The handler clears and fills the caller's row through this pointer, so it is set before
        // the parser runs.
        part_.row = &row;
        if (repeats_ > 0) {
            // The same row again, as the file repeats it.
            --repeats_;
            // Only the number changes, so the caller must pass the row it was last given, with its
            // cells and number untouched.
            ++row.number;
            return true;
        }
        for (;;) {
            if (part_.wantedDone) return false;
            // The end of the wanted table also pauses, with no new row in `row`, hence the second
            // look at `wantedDone`. Any step but a pause ends the rows too, and `failure` tells an
            // error from the end.
            if (xml_.Run(failure) != XmlEntry::Step::Paused || part_.wantedDone) return false;
            if (row.bytes > SheetReader::kMostRowBytes) {
                failure = Refusal("une ligne de la feuille dépasse 64 Mo");
                return false;
            }
            if (row.number > kMostRows) return false;
            row.TrimEnd();
            // A blank row is dropped with all its repeats at once. The handler has already counted
            // them in `nextRow`, so the rows after it keep their numbers in the sheet.
            if (row.count == 0) continue;
            // The repeats left after this one: 3 gives 2. The cap keeps them within kMostRows: at
            // row 1,048,576 it is 1, which leaves none. The test above keeps the subtraction from
            // going below 1.
            repeats_ = std::min<std::uint64_t>(part_.rowRepeat, kMostRows + 1 - row.number) - 1;
            return true;
        }
    }

    std::uint64_t Done() const override { return xml_.Done(); }
    std::uint64_t Total() const override { return xml_.Total(); }

private:
    ZipArchive archive_;
    std::vector<std::string> names_;
    XmlEntry xml_;
    ContentPart part_;
    std::uint64_t repeats_ = 0;
};

}  // namespace

std::unique_ptr<Workbook> OpenOdsWorkbook(const std::string& path, SheetFailure& failure) {
    auto workbook = std::make_unique<OdsWorkbook>();
    if (!workbook->Load(path, failure)) return nullptr;
    return workbook;
}

}  // namespace talvane::sheets
