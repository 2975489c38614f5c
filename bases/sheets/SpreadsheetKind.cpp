// Which kind of workbook a file holds, from its content and never its name: a zip archive with a
// SpreadsheetML workbook (.xlsx) or an OpenDocument spreadsheet (.ods), or a compound file with a
// BIFF workbook (.xls) or the encrypted package of a workbook saved with a password.

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "Workbook.h"
#include "ZipXml.h"

namespace talvane::sheets {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kZipMagic = "PK\x03\x04"sv;
constexpr std::string_view kEmptyZipMagic = "PK\x05\x06"sv;
constexpr std::string_view kCompoundFileMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv;
// The name of the stream an office suite keeps a password-protected workbook in, as a compound
// file's directory spells it (UTF-16LE).
constexpr std::string_view kEncryptedPackage = "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0"sv;
constexpr std::string_view kNotWorkbook = "ce n'est pas un classeur (.xlsx, .ods ou .xls)";
constexpr std::string_view kProtected =
    "le classeur est protégé par un mot de passe : enregistrez-le sans mot de passe";

class File {
public:
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// Whether the compound file holds a stream named EncryptedPackage, wherever its directory is.
bool HoldsEncryptedPackage(int fd) {
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::string buffer;
    std::size_t kept = 0;
    for (;;) {
        buffer.resize(kept + kBlock);
        const ssize_t n = ReadSome(fd, buffer.data() + kept, kBlock);
        if (n <= 0) return false;
        const std::size_t size = kept + static_cast<std::size_t>(n);
        if (std::string_view(buffer.data(), size).find(kEncryptedPackage) != std::string_view::npos) return true;
        kept = std::min(size, kEncryptedPackage.size() - 1);
        buffer.erase(0, size - kept);
    }
}

bool StartsLikeWorkbook(std::string_view start) {
    return start.starts_with(kCompoundFileMagic) || start.starts_with(kZipMagic) || start.starts_with(kEmptyZipMagic);
}

}  // namespace

std::unique_ptr<Workbook> OpenWorkbook(const std::string& path, SheetFailure& failure) {
    // A regular file only: a pipe or a device could block or never end.
    const File file(path);
    if (file.Fd() < 0) {
        failure = {"", errno, FrenchReason(errno)};
        return nullptr;
    }
    struct stat st {};
    int error = ::fstat(file.Fd(), &st) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(st.st_mode)) error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        failure = {"", error, FrenchReason(error)};
        return nullptr;
    }
    if (st.st_size == 0) {
        failure = Refusal("le fichier est vide");
        return nullptr;
    }
    std::array<char, 8> magic{};
    const ssize_t got = ReadSome(file.Fd(), magic.data(), magic.size());
    if (got < 0) {
        failure = {"", errno, FrenchReason(errno)};
        return nullptr;
    }
    const std::string_view start(magic.data(), static_cast<std::size_t>(got));

    if (start.starts_with(kCompoundFileMagic)) {
        if (HoldsEncryptedPackage(file.Fd())) {
            failure = Refusal(std::string(kProtected));
            return nullptr;
        }
        return OpenXlsWorkbook(path, failure);
    }
    if (!start.starts_with(kZipMagic) && !start.starts_with(kEmptyZipMagic)) {
        failure = Refusal(std::string(kNotWorkbook));
        return nullptr;
    }
    ZipArchive archive;
    if (!archive.Open(path, failure)) return nullptr;
    if (archive.Has("xl/workbook.bin")) {
        failure = Refusal("c'est un classeur Excel binaire (.xlsb) : enregistrez-le en .xlsx");
        return nullptr;
    }
    if (archive.Has("xl/workbook.xml")) return OpenXlsxWorkbook(path, failure);
    std::string mimetype;
    if (archive.Has("mimetype") && archive.ReadWhole("mimetype", 256, mimetype, failure) &&
        mimetype.starts_with("application/vnd.oasis.opendocument.spreadsheet")) {
        return OpenOdsWorkbook(path, failure);
    }
    failure = Refusal(std::string(kNotWorkbook));
    return nullptr;
}

}  // namespace talvane::sheets

namespace talvane {

bool LooksLikeWorkbook(const std::string& path) {
    const sheets::File file(path);
    struct stat st {};
    if (file.Fd() < 0 || ::fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::array<char, 8> magic{};
    const ssize_t got = ReadSome(file.Fd(), magic.data(), magic.size());
    return got > 0 && sheets::StartsLikeWorkbook(std::string_view(magic.data(), static_cast<std::size_t>(got)));
}

}  // namespace talvane
