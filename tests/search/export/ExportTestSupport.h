#pragma once

// Shared by the export tests: answers given as a list, and a written workbook read back, through
// the import's own reader and as the XML of its archive.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zip.h>

#include "ExportedRows.h"
#include "SheetReader.h"

namespace talvane::testing {

using Answers = std::vector<std::pair<std::string, std::string>>;  // code, label (Windows-1252)

class ListedRows final : public ExportedRows {
public:
    explicit ListedRows(Answers answers) : answers_(std::move(answers)) {}
    std::int64_t Count() const override { return static_cast<std::int64_t>(answers_.size()); }
    std::string_view Code(std::int64_t row) const override { return answers_.at(static_cast<std::size_t>(row)).first; }
    std::string_view Label(std::int64_t row) const override {
        return answers_.at(static_cast<std::size_t>(row)).second;
    }

private:
    Answers answers_;
};

// The records of a workbook's sheet as the import reads them (UTF-8), the header row included.
inline std::vector<std::vector<std::string>> SheetRecords(const std::string& path) {
    std::vector<std::vector<std::string>> records;
    SheetReader reader;
    EXPECT_TRUE(reader.Open(path)) << reader.Failure().reason;
    std::vector<std::string_view> fields;
    while (reader.Next(fields)) records.emplace_back(fields.begin(), fields.end());
    EXPECT_FALSE(reader.Failure()) << reader.Failure().reason;
    return records;
}

// One part of a zip archive, whole; empty when it is missing.
inline std::string ZipPart(const std::string& path, const char* name) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return {};
    std::string content;
    zip_stat_t stat;
    zip_file_t* part = zip_stat(archive, name, 0, &stat) == 0 ? zip_fopen(archive, name, 0) : nullptr;
    if (part != nullptr) {
        content.resize(stat.size);
        if (zip_fread(part, content.data(), stat.size) != static_cast<zip_int64_t>(stat.size)) content.clear();
        zip_fclose(part);
    }
    zip_close(archive);
    return content;
}

}  // namespace talvane::testing
