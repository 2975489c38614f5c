/*
 * Gathers answer lines in memory, writes them to a temporary file and renames it over the answer
 * file at the end. Begin opens the temporary, Append fills it, and Commit or Abandon ends it; the
 * destructor abandons whatever was not committed. The first error sticks until the next Begin, so
 * later Append and Commit calls fail too.
 */
#include "AnswerFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"
#include "LineRules.h"

namespace talvane {

namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 20;
constexpr std::string_view kLineEnd = lines::kWrittenLineEnd;

}  // namespace

AnswerFile::~AnswerFile() { Abandon(); }

void AnswerFile::Fail(int error) {
    // Later failures often follow from the first, so only that one is reported.
    if (!error_.empty()) return;
    errorNumber_ = error;
    error_ = FrenchReason(error);
}

bool AnswerFile::Begin(const std::string& fileName) {
    Abandon();
    error_.clear();
    errorNumber_ = 0;
    fileName_ = fileName;
    // A folder in the file's place would only refuse the answers at the end of the search.
    struct stat info {};
    if (::lstat(fileName.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        Fail(EISDIR);
        return false;
    }
    const std::size_t slash = fileName.rfind('/');
    // The temporary goes in the same folder because rename cannot cross file systems.
    const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    std::string name = folder + ".OUT.CSV.XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a modifiable, null-terminated
    // array.
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    temporaryName_ = pattern.data();
    // The answers get the permissions a newly created file gets, as they always had.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    buffer_.reserve(kBufferSize);
    return true;
}

bool AnswerFile::Append(std::string_view line) {
    if (fd_ < 0 || !error_.empty()) return false;
    if (buffer_.size() + line.size() + kLineEnd.size() > kBufferSize && !Flush()) return false;
    // With its line end, such a line exceeds the whole buffer. The flush above has emptied it, so
    // writing directly keeps the order.
    if (line.size() + kLineEnd.size() > kBufferSize) {
        if (WriteAll(fd_, line) && WriteAll(fd_, kLineEnd)) return true;
        Fail(errno);
        return false;
    }
    buffer_.append(line);
    buffer_.append(kLineEnd);
    return true;
}

bool AnswerFile::Flush() {
    const bool ok = WriteAll(fd_, buffer_);
    if (!ok) Fail(errno);
    buffer_.clear();
    return ok;
}

bool AnswerFile::Commit() {
    if (fd_ < 0) return false;
    bool ok = error_.empty() && Flush();
    if (::close(fd_) != 0 && ok) {
        Fail(errno);
        ok = false;
    }
    fd_ = -1;
    if (ok && ::rename(temporaryName_.c_str(), fileName_.c_str()) != 0) {
        Fail(errno);
        ok = false;
    }
    if (!ok) ::unlink(temporaryName_.c_str());
    // Clearing the name keeps a later Abandon from unlinking a file this object no longer owns.
    temporaryName_.clear();
    return ok;
}

void AnswerFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
    temporaryName_.clear();
    buffer_.clear();
}

}  // namespace talvane
