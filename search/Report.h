#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "MatchRule.h"
#include "SearchState.h"

namespace talvane {

// Where the report reads the answers: the code (grid column 1) and the label (grid column 2) of a
// row, as Windows-1252 bytes. The views need to stay valid until the next call only.
class ReportRows {
public:
    virtual ~ReportRows() = default;
    virtual std::string_view Code(std::int32_t row) const = 0;
    virtual std::string_view Label(std::int32_t row) const = 0;
};

// Lends ReportRows to anything that already has Code(row) and Label(row), such as the grid model,
// whose Label may give its bytes made for the call (the grid lower-cases them).
template <class Grid>
class GridReportRows final : public ReportRows {
public:
    explicit GridReportRows(const Grid& grid) : grid_(grid) {}
    std::string_view Code(std::int32_t row) const override { return grid_.Code(row); }
    std::string_view Label(std::int32_t row) const override { return label_ = grid_.Label(row); }

private:
    const Grid& grid_;
    mutable std::string label_;
};

// The printed report as a Windows-1252 character stream: the title, the query as the fields hold
// it, the source, the number of answers and one "code - label" line per row from 0 to
// ResultCount - 1. Lines end with CR LF; the title and the count line carry an LF of their own
// before it, which leaves an empty line after each of them on paper.
std::string BuildReport(const QueryFields& fields, const SearchState& state, const ReportRows& rows);

}  // namespace talvane
