/*
 * Opens a zip archive and reads its entries, either whole into a string or as XML passed to a
 * handler in blocks. ZipArchive owns the libzip handle that the reads borrow, so it must be open
 * first and outlive an XmlEntry reading from it. XmlEntry::Run moves inflated bytes into expat's
 * buffer, and expat calls back into the XmlHandler through the three free functions below.
 * Failures leave as a SheetFailure: a system reason where libzip has an errno, otherwise a refusal
 * in French.
 */
#include "ZipXml.h"

#include <cerrno>
#include <cstring>

#include <expat.h>
#include <zip.h>

#include "FileIo.h"
#include "Workbook.h"

namespace talvane::sheets {

namespace {

constexpr std::size_t kBlockSize = std::size_t{64} << 10;
// Names are taken without their prefix ("x:c" is "c"): the parts read use one namespace for each
// local name that matters, and expat's namespace processing would cost a third of the reading.
std::string_view LocalName(const char* name) {
    // The view points into expat's string, so a handler must copy a name it wants to keep after
    // the callback.
    const std::string_view whole(name);
    const std::size_t colon = whole.find(':');
    return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

// `data` is the XmlHandler pointer that Open() gives to XML_SetUserData; it must be of exactly
// that type, as the cast from void* adjusts nothing.
void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    static_cast<XmlHandler*>(data)->StartElement(LocalName(name), attributes);
}
void OnEnd(void* data, const XML_Char* name) { static_cast<XmlHandler*>(data)->EndElement(LocalName(name)); }
// The text is not null-terminated, and expat may split one run of text over several calls, so
// handlers have to join the pieces.
void OnCharacters(void* data, const XML_Char* text, int length) {
    static_cast<XmlHandler*>(data)->Characters(std::string_view(text, static_cast<std::size_t>(length)));
}

// A zip error as the user is told it: the system's reason for a read error, else damage.
SheetFailure ZipFailure(zip_error_t* error) {
    if (zip_error_system_type(error) == ZIP_ET_SYS) {
        const int number = zip_error_code_system(error);
        return {"", number, FrenchReason(number)};
    }
    return Refusal("l'archive du classeur est endommagée");
}

}  // namespace

ZipArchive::~ZipArchive() {
    // Discarding frees the handle without trying to write anything back.
    if (archive_ != nullptr) zip_discard(archive_);
}

bool ZipArchive::Open(const std::string& path, SheetFailure& failure) {
    int code = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (archive_ != nullptr) return true;
    zip_error_t error;
    // A failed zip_open leaves no archive to ask, only a code. This call also picks up errno for
    // system errors, so nothing that may change errno can come before it.
    zip_error_init_with_code(&error, code);
    failure = ZipFailure(&error);
    zip_error_fini(&error);
    return false;
}

bool ZipArchive::Has(const std::string& entry) const { return zip_name_locate(archive_, entry.c_str(), 0) >= 0; }

bool ZipArchive::ReadWhole(const std::string& entry, std::size_t most, std::string& out, SheetFailure& failure) const {
    out.clear();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, entry.c_str(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
        failure = Refusal("l'archive du classeur est endommagée (« " + entry + " » manque)");
        return false;
    }
    // Checked before the resize, so the declared size cannot ask for more than `most` bytes; an
    // entry of exactly `most` is accepted.
    if (stat.size > most) {
        failure = Refusal("l'archive du classeur est endommagée (« " + entry + " » est démesuré)");
        return false;
    }
    zip_file_t* file = zip_fopen(archive_, entry.c_str(), 0);
    if (file == nullptr) {
        failure = ZipFailure(zip_get_error(archive_));
        return false;
    }
    out.resize(stat.size);
    const zip_int64_t n = zip_fread(file, out.data(), out.size());
    const bool whole = n >= 0 && static_cast<zip_uint64_t>(n) == stat.size;
    // The error belongs to the open file, so it is fetched before zip_fclose. A short read counts
    // as a failure too, and `out` is then not to be used.
    if (!whole) failure = ZipFailure(zip_file_get_error(file));
    zip_fclose(file);
    return whole;
}

// Expat gives names and values in turn, ended by a null: with {"r", "B2", "t", "s", null}, "t" is
// found on the second step and gives "s".
std::string_view AttributeOf(const char** attributes, std::string_view name) {
    for (const char** a = attributes; *a != nullptr; a += 2) {
        if (LocalName(a[0]) == name) return a[1];
    }
    return {};
}

// Tells an absent attribute from one with an empty value, which AttributeOf cannot.
bool HasAttribute(const char** attributes, std::string_view name) {
    for (const char** a = attributes; *a != nullptr; a += 2) {
        if (LocalName(a[0]) == name) return true;
    }
    return false;
}

XmlEntry::~XmlEntry() { Close(); }

// Nulling both pointers lets Open() and the destructor call this in any state.
void XmlEntry::Close() {
    if (parser_ != nullptr) XML_ParserFree(parser_);
    if (file_ != nullptr) zip_fclose(file_);
    parser_ = nullptr;
    file_ = nullptr;
}

bool XmlEntry::Open(const ZipArchive& archive, const std::string& entry, XmlHandler& handler, SheetFailure& failure) {
    Close();
    entry_ = entry;
    paused_ = lastGiven_ = ended_ = false;
    done_ = 0;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive.Handle(), entry.c_str(), 0, &stat) != 0) {
        failure = Refusal("l'archive du classeur est endommagée (« " + entry + " » manque)");
        return false;
    }
    // Zero when the archive does not state the size, so callers must check before dividing by
    // Total().
    total_ = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
    file_ = zip_fopen(archive.Handle(), entry.c_str(), 0);
    if (file_ == nullptr) {
        failure = ZipFailure(zip_get_error(archive.Handle()));
        return false;
    }
    parser_ = XML_ParserCreate("UTF-8");
    if (parser_ == nullptr) {
        failure = {"", ENOMEM, FrenchReason(ENOMEM)};
        return false;
    }
    XML_SetUserData(parser_, &handler);
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_, OnCharacters);
    return true;
}

XmlEntry::Step XmlEntry::Run(SheetFailure& failure) {
    if (parser_ == nullptr || ended_) return Step::Ended;
    for (;;) {
        XML_Status status = XML_STATUS_OK;
        // Tested before lastGiven_, because the final parse call can be paused too and its
        // remaining events would be lost.
        if (paused_) {
            paused_ = false;
            status = XML_ResumeParser(parser_);
        } else if (lastGiven_) {
            ended_ = true;
            return Step::Ended;
        } else {
            void* block = XML_GetBuffer(parser_, static_cast<int>(kBlockSize));
            if (block == nullptr) {
                failure = {"", ENOMEM, FrenchReason(ENOMEM)};
                return Step::Failed;
            }
            const zip_int64_t n = zip_fread(file_, block, kBlockSize);
            if (n < 0) {
                failure = ZipFailure(zip_file_get_error(file_));
                return Step::Failed;
            }
            // Counts a block once it is read, so after a pause Done() may be ahead of the events
            // delivered.
            done_ += static_cast<std::uint64_t>(n);
            // An empty read marks the end. Its final call makes expat report a document cut short:
            // 100000 bytes may go in as 65536, 34464 and 0.
            lastGiven_ = n == 0;
            status = XML_ParseBuffer(parser_, static_cast<int>(n), lastGiven_ ? XML_TRUE : XML_FALSE);
        }
        if (status == XML_STATUS_ERROR) {
            failure = Refusal("le classeur est endommagé (« " + entry_ + " » n'est pas du XML valide, ligne " +
                              std::to_string(XML_GetCurrentLineNumber(parser_)) + ")");
            return Step::Failed;
        }
        if (status == XML_STATUS_SUSPENDED) {
            paused_ = true;
            return Step::Paused;
        }
    }
}

// For use inside a handler callback during Run(). XML_TRUE makes the stop resumable; expat may
// still deliver the end of an empty element after it.
void XmlEntry::Pause() { XML_StopParser(parser_, XML_TRUE); }

bool ParseEntry(const ZipArchive& archive, const std::string& entry, XmlHandler& handler, SheetFailure& failure) {
    XmlEntry xml;
    if (!xml.Open(archive, entry, handler, failure)) return false;
    for (;;) {
        switch (xml.Run(failure)) {
            case XmlEntry::Step::Paused:
                // A handler that pauses still works here: the next Run() resumes at once.
                continue;
            case XmlEntry::Step::Ended:
                return true;
            case XmlEntry::Step::Failed:
                return false;
        }
    }
}

}  // namespace talvane::sheets
