#pragma once

#include <cstdint>
#include <string_view>

namespace talvane {

// The answers an export writes: the code and the label of each row as Windows-1252 bytes, rows
// 0 to Count() - 1 in the order they are written. The views need to stay valid until the next
// call only.
class ExportedRows {
public:
    virtual ~ExportedRows() = default;
    virtual std::int64_t Count() const = 0;
    virtual std::string_view Code(std::int64_t row) const = 0;
    virtual std::string_view Label(std::int64_t row) const = 0;
};

}  // namespace talvane
