#pragma once

#include <string>
#include <string_view>

namespace talvane {

// Writes the answers of a search ("OUT.CSV"): each line as read, followed by CR LF, through a
// large buffer.
//
// The new answers go to a temporary file in the same folder, which takes the answer file's name
// in one step when they are complete (Commit). Until then the previous answers stay whole, a
// failed search leaves them as they were, and a link named "OUT.CSV" is replaced, never written
// through: whatever it pointed to, a base among others, is never touched.
class AnswerFile {
public:
    AnswerFile() = default;
    ~AnswerFile();
    AnswerFile(const AnswerFile&) = delete;
    AnswerFile& operator=(const AnswerFile&) = delete;

    // Readies the new answers for `fileName`. False when they cannot be written there (a folder
    // without write access, a read-only medium, a folder in the file's place); Error() tells why.
    bool Begin(const std::string& fileName);
    // The line as read, then CR LF. False once writing has failed.
    bool Append(std::string_view line);
    // Writes what is left and puts the new answers in place of the previous ones. False when that
    // failed: the previous answers then stay as they were.
    bool Commit();
    // Drops the new answers; the previous ones stay as they were.
    void Abandon();

    // Why the last step failed, in French.
    const std::string& Error() const { return error_; }
    int ErrorNumber() const { return errorNumber_; }

private:
    bool Flush();
    void Fail(int error);

    std::string fileName_;
    std::string temporaryName_;
    int fd_ = -1;
    std::string buffer_;
    std::string error_;
    int errorNumber_ = 0;
};

}  // namespace talvane
