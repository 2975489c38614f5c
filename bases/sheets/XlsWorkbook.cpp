// .xls (BIFF in a compound file), read with FreeXL, which holds the whole workbook while it is
// open. FreeXL gives no cell's number format: a number shows as its value ("1" for a "01" the
// format shows), the rule of CellText without the zeros.

#include <cerrno>

#include <freexl.h>

#include "FileIo.h"

#include "CellText.h"
#include "Workbook.h"

namespace talvane::sheets {

namespace {

// FreeXL's cell value is a C union that its type tells how to read; this is the one place that does.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
void AppendCellText(const FreeXL_CellValue& cell, std::string& out) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            AppendNumberText(cell.value.int_value, 0, out);
            break;
        case FREEXL_CELL_DOUBLE:
            AppendNumberText(cell.value.double_value, 0, out);
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (cell.value.text_value != nullptr) AppendWithLineFeeds(cell.value.text_value, out);
            break;
        default:
            break;
    }
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

class XlsWorkbook : public Workbook {
public:
    ~XlsWorkbook() override {
        if (handle_ != nullptr) freexl_close(handle_);
    }
    XlsWorkbook() = default;
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    bool Load(const std::string& path, SheetFailure& failure) {
        const int opened = freexl_open(path.c_str(), &handle_);
        if (opened != FREEXL_OK) {
            failure = opened == FREEXL_INSUFFICIENT_MEMORY
                          ? SheetFailure{"", ENOMEM, FrenchReason(ENOMEM)}
                          : Refusal("le classeur .xls est endommagé ou d'une version trop ancienne");
            return false;
        }
        unsigned int value = 0;
        if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED) {
            failure = Refusal("le classeur est protégé par un mot de passe : enregistrez-le sans mot de passe");
            return false;
        }
        unsigned int count = 0;
        freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
            names_.emplace_back(name != nullptr ? name : "");
        }
        return true;
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    bool StartSheet(std::size_t index, SheetFailure& failure) override {
        rows_ = next_ = 0;
        columns_ = 0;
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle_, &rows_, &columns_) != FREEXL_OK) {
            failure = Refusal("le classeur .xls est endommagé");
            return false;
        }
        return true;
    }

    bool NextRow(SheetRow& row, SheetFailure& failure) override {
        if (next_ >= rows_) return false;
        row.Clear();
        row.number = next_ + 1;
        for (unsigned short column = 0; column < columns_; ++column) {
            FreeXL_CellValue cell{};
            if (freexl_get_cell_value(handle_, next_, column, &cell) != FREEXL_OK) {
                failure = Refusal("le classeur .xls est endommagé");
                return false;
            }
            text_.clear();
            AppendCellText(cell, text_);
            if (!text_.empty()) row.Set(column, text_);
        }
        ++next_;
        return true;
    }

    std::uint64_t Done() const override { return next_; }
    std::uint64_t Total() const override { return rows_; }

private:
    const void* handle_ = nullptr;
    std::vector<std::string> names_;
    unsigned int rows_ = 0;
    unsigned int next_ = 0;
    unsigned short columns_ = 0;
    std::string text_;
};

}  // namespace

std::unique_ptr<Workbook> OpenXlsWorkbook(const std::string& path, SheetFailure& failure) {
    auto workbook = std::make_unique<XlsWorkbook>();
    if (!workbook->Load(path, failure)) return nullptr;
    return workbook;
}

}  // namespace talvane::sheets
