#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "SheetReader.h"

struct zip;
struct zip_file;
struct XML_ParserStruct;

namespace talvane::sheets {

// A zip archive (.xlsx, .ods) opened with libzip, read-only.
class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // False when the file is no zip archive or a damaged one, or cannot be read.
    bool Open(const std::string& path, SheetFailure& failure);
    bool Has(const std::string& entry) const;
    // The whole of a small entry; false when it is missing, damaged or larger than `most`.
    bool ReadWhole(const std::string& entry, std::size_t most, std::string& out, SheetFailure& failure) const;
    zip* Handle() const { return archive_; }

private:
    zip* archive_ = nullptr;
};

// Receives the XML of one entry as expat reads it; names come without their prefix ("c" for
// SpreadsheetML's cell, "table-cell" for OpenDocument's), `attributes` as expat gives them.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void StartElement(std::string_view name, const char** attributes) = 0;
    virtual void EndElement(std::string_view name) = 0;
    virtual void Characters(std::string_view text) = 0;
};

// The value of the attribute whose name, without its prefix, is `name`; empty when absent.
std::string_view AttributeOf(const char** attributes, std::string_view name);
bool HasAttribute(const char** attributes, std::string_view name);

// One entry of an archive parsed as XML in blocks as it is inflated. Run() parses until the
// handler asks for a pause (Pause(), after the event at hand) or the entry ends: the memory held
// is a block, whatever the entry's size.
class XmlEntry {
public:
    enum class Step { Paused, Ended, Failed };

    XmlEntry() = default;
    ~XmlEntry();
    XmlEntry(const XmlEntry&) = delete;
    XmlEntry& operator=(const XmlEntry&) = delete;

    bool Open(const ZipArchive& archive, const std::string& entry, XmlHandler& handler, SheetFailure& failure);
    Step Run(SheetFailure& failure);
    void Pause();

    // The entry's bytes parsed so far, out of its inflated size.
    std::uint64_t Done() const { return done_; }
    std::uint64_t Total() const { return total_; }

private:
    void Close();

    zip_file* file_ = nullptr;
    XML_ParserStruct* parser_ = nullptr;
    std::string entry_;
    bool paused_ = false;
    bool lastGiven_ = false;
    bool ended_ = false;
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
};

// Parses a whole entry with `handler`.
bool ParseEntry(const ZipArchive& archive, const std::string& entry, XmlHandler& handler, SheetFailure& failure);

}  // namespace talvane::sheets
