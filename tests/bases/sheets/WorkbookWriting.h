/*
 * Builds a minimal workbook as name and content pairs held in memory, which a test can change
 * before they are packed into a zip on disk. The parts refer to one another by relationship: the
 * package points to the workbook, whose rId1 leads to its only sheet and rId2 to the shared
 * strings. Names, rows and strings are pasted into the XML unescaped, so a caller gives & and <
 * already escaped.
 */
#pragma once

// Writes small zip archives for the tests: workbooks made on the spot, damaged or not, and the
// large one the memory test reads.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <zip.h>

namespace talvane::testing {

using ZipParts = std::vector<std::pair<std::string, std::string>>;  // entry name, content

// Returns void because the ASSERT macros need it: a failed one leaves this function only, and the
// calling test goes on unless it checks.
inline void WriteZip(const std::string& path, const ZipParts& parts) {
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file at the path held, so no entry of an earlier archive
    // stays.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << path;
    for (const auto& [name, content] : parts) {
        // The last argument, 0, leaves the bytes owned by the caller. libzip does not copy them
        // and reads them at zip_close, so parts must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        ASSERT_NE(source, nullptr);
        // Without an overwrite flag, a name already in the archive gives -1, so parts must hold
        // each name once.
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << name;
        // Level 1 is the fastest deflate, which matters for large content.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }
    // Compression and writing happen here, so an error on the disk shows only now.
    ASSERT_EQ(zip_close(archive), 0) << path;
}

// An .xlsx of one sheet named `name` whose worksheet XML holds `sheetData`'s rows, with the
// shared strings given.
inline ZipParts XlsxParts(const std::string& name, const std::string& sheetData,
                          const std::vector<std::string>& shared = {}) {
    // A cell of type s refers to a string by its position from 0, so the order of shared is what
    // the rows' indexes rely on. With none given the table is empty but still present.
    std::string strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const std::string& s : shared) strings += "<si><t>" + s + "</t></si>";
    strings += "</sst>";
    return {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"" +
             name + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheetData +
             "</sheetData></worksheet>"},
    };
}

}  // namespace talvane::testing
