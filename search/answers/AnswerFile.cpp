#include "AnswerFile.h"

#include <cstring>
#include <span>

#include <fcntl.h>

#include "LineRules.h"

namespace talvane {

bool AnswerFile::Begin(const std::string& fileName) {
    runs_.Drop();
    if (!file_.Begin(fileName)) return false;
    runs_.Start(file_.Fd());
    writebackFrom_ = 0;
    return true;
}

void AnswerFile::Keep(const KeptContent& content) {
    if (file_.Fd() >= 0) runs_.Keep(content);
}

bool AnswerFile::Append(std::string_view line) {
    if (file_.Fd() < 0 || file_.Failed()) return false;
    if (!runs_.AddLine(line)) return file_.Fail(runs_.ErrorNumber());
    StartWriteback();
    return true;
}

bool AnswerFile::AppendFound(const FoundLines& found) {
    if (file_.Fd() < 0 || file_.Failed()) return false;
    constexpr std::string_view kLineEnd = lines::kWrittenLineEnd;
    std::span<char> room;
    std::size_t used = 0;
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const std::string_view line = found.Read(i).line;
        const std::size_t size = line.size() + kLineEnd.size();
        if (size > room.size() - used) {
            if (used > 0) runs_.Used(used);
            used = 0;
            room = runs_.Room(size);
            if (room.size() < size) {
                // Longer than the buffer (or writing failed): written as Append writes it.
                room = {};
                if (!Append(line)) return false;
                continue;
            }
        }
        char* const to = room.data() + used;
        std::memcpy(to, line.data(), line.size());
        std::memcpy(to + line.size(), kLineEnd.data(), kLineEnd.size());
        used += size;
    }
    if (used > 0) runs_.Used(used);
    if (runs_.Failed()) return file_.Fail(runs_.ErrorNumber());
    StartWriteback();
    return true;
}

void AnswerFile::StartWriteback() {
    // Many answers: the disk starts on those written while the search goes on, so that the
    // flush of Commit waits only for the last of them. A hint; Commit's flush tells any failure.
    constexpr std::size_t kWritebackStep = std::size_t{8} << 20;
    if (runs_.Written() - writebackFrom_ >= kWritebackStep) {
        ::sync_file_range(file_.Fd(), static_cast<off_t>(writebackFrom_),
                          static_cast<off_t>(runs_.Written() - writebackFrom_), SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = runs_.Written();
    }
}

bool AnswerFile::Flush() {
    if (file_.Fd() < 0 || file_.Failed()) return false;
    if (!runs_.Flush()) return file_.Fail(runs_.ErrorNumber());
    return true;
}

bool AnswerFile::Commit() {
    if (file_.Fd() < 0) return false;
    const bool ok = Flush() && file_.Commit();
    if (!ok) file_.Abandon();
    runs_.Drop();
    return ok;
}

void AnswerFile::Abandon() {
    file_.Abandon();
    runs_.Drop();
}

}  // namespace talvane
