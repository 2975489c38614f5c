#include "Import.h"

#include <algorithm>
#include <functional>

#include "BaseLineCount.h"
#include "BaseReplace.h"
#include "Cp1252.h"
#include "FileNames.h"
#include "ImportSummary.h"

namespace talvane {

namespace {

// The progress is told after each step of this many bytes of the list.
constexpr std::uint64_t kProgressStep = std::uint64_t{1} << 20;

// The codes written so far, each once, to tell a code met again: the codes one after the other,
// and, once a code comes out of order, an open-addressed table of them kept at most half full.
// Published lists come in the order of their codes: while each code comes after the one before,
// none can be met again, and the table (whose every look-up is a miss of the processor's cache
// on a large list) is not needed. About twenty bytes a code, whatever the codes.
class CodeRecord {
public:
    // Notes the code of a line written; true when an earlier line has it.
    bool Add(std::string_view code) {
        if (slots_.empty()) {
            if (starts_.empty() || Code(starts_.size() - 1) < code) {
                Keep(code);
                return false;
            }
            Grow();
        }
        if ((starts_.size() + 1) * 2 > slots_.size()) Grow();
        const std::size_t hash = std::hash<std::string_view>{}(code);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            Slot& s = slots_[slot];
            if (s.codePlusOne == 0) {
                s = {tag, static_cast<std::uint32_t>(starts_.size() + 1)};
                Keep(code);
                return false;
            }
            if (s.tag == tag && Code(s.codePlusOne - 1) == code) return true;
        }
    }

private:
    struct Slot {
        std::uint32_t tag;          // the hash's high half
        std::uint32_t codePlusOne;  // 0: empty
    };

    void Keep(std::string_view code) {
        starts_.push_back(codes_.size());
        codes_.append(code);
    }

    std::string_view Code(std::size_t k) const {
        const std::size_t end = k + 1 < starts_.size() ? starts_[k + 1] : codes_.size();
        return std::string_view(codes_).substr(starts_[k], end - starts_[k]);
    }

    void Grow() {
        std::size_t size = 1024;
        while (size < (starts_.size() + 1) * 4) size *= 2;
        std::vector<Slot> slots(size, Slot{0, 0});
        const std::size_t mask = slots.size() - 1;
        for (std::size_t k = 0; k < starts_.size(); ++k) {
            const std::size_t hash = std::hash<std::string_view>{}(Code(k));
            std::size_t slot = hash & mask;
            while (slots[slot].codePlusOne != 0) slot = (slot + 1) & mask;
            slots[slot] = {static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(k + 1)};
        }
        slots_ = std::move(slots);
    }

    std::string codes_;
    std::vector<std::size_t> starts_;
    std::vector<Slot> slots_;  // empty while the codes come in order
};

// The import's own refusals once the list is read, in the order Import.h gives them.
ImportRefusal RefusalOfTheList(const ImportOutcome& outcome) {
    if (outcome.linesWritten == 0) return outcome.recordsRead == 0 ? ImportRefusal::NoRecord : ImportRefusal::NoCode;
    if (outcome.duplicates * 2 > outcome.linesWritten) return ImportRefusal::RepeatedCodes;
    return ImportRefusal::None;
}

}  // namespace

bool ImportProgress::ReplaceSmaller(std::int64_t /*lines*/, std::int64_t /*replacedLines*/) { return false; }

std::string TargetNameRefusal(std::string_view name) {
    if (name.empty()) return "aucun nom de base n'est donné";
    if (name == "." || name == "..") return "ce n'est pas un nom de fichier";
    if (name.find('/') != std::string_view::npos)
        return "la base doit être un nom de fichier du dossier de travail, sans dossier";
    if (name == kPreviousAnswersFile) return "OUT.CSV garde les réponses des recherches : ce n'est pas une base";
    return {};
}

ImportOutcome ImportBase(const ImportRequest& request, ImportProgress* progress) {
    ImportOutcome outcome;
    if (const std::string refusal = TargetNameRefusal(request.targetName); !refusal.empty()) {
        outcome.failure = {request.targetName, 0, refusal};
        outcome.baseFailed = true;
        return outcome;
    }
    RecordReader reader;
    if (!reader.Open(request.sourcePath, request.layout)) {
        outcome.failure = reader.Failure();
        return outcome;
    }
    BaseReplace base;
    if (!base.Begin(request.targetName)) {
        outcome.failure = {request.targetName, 0, base.Error()};
        outcome.baseFailed = true;
        return outcome;
    }
    // Before the list, so that a base that cannot be measured costs no reading.
    if (!request.replaceSmaller) {
        const BaseLineCount replaced = CountBaseLines(request.targetName);
        if (!replaced.error.empty()) {
            outcome.failure = {request.targetName, 0,
                               "la base remplacée ne peut pas être lue pour compter ses lignes : " + replaced.error};
            outcome.baseFailed = true;
            return outcome;
        }
        outcome.replacedLines = replaced.lines;
    }

    CodeRecord codes;
    std::vector<std::string_view> fields;
    std::string line;
    std::uint64_t toldAt = 0;
    bool header = request.layout.header;
    while (reader.Next(fields)) {
        if (progress != nullptr && reader.BytesDone() - toldAt >= kProgressStep) {
            toldAt = reader.BytesDone();
            if (!progress->Advance(toldAt, reader.TotalBytes())) {
                outcome.stopped = true;
                return outcome;
            }
        }
        if (header) {
            header = false;
            continue;
        }
        ++outcome.recordsRead;
        if (reader.ReadAsWindows1252()) ++outcome.recordsReadAsWindows1252;
        const std::string_view code = request.codeColumn < fields.size() ? fields[request.codeColumn] : "";
        if (!FitsBaseCode(code)) {
            ++outcome.unfitCode;
            continue;
        }
        line.clear();
        AppendBaseText(code, request.form, line, outcome.changes);
        if (line.empty()) {
            ++outcome.withoutCode;
            continue;
        }
        if (codes.Add(line)) {
            ++outcome.duplicates;
            if (outcome.firstDuplicates.size() < ImportOutcome::kDuplicatesShown) {
                std::string shown = cp1252::ToUtf8(line);
                if (std::ranges::find(outcome.firstDuplicates, shown) == outcome.firstDuplicates.end())
                    outcome.firstDuplicates.push_back(std::move(shown));
            }
        }
        line.push_back(';');
        const std::size_t labelStart = line.size();
        for (const std::size_t column : request.labelColumns) {
            if (column >= fields.size()) continue;
            const std::size_t before = line.size();
            if (before > labelStart) line.push_back(' ');
            AppendBaseText(fields[column], request.form, line, outcome.changes);
            if (line.size() == before + 1 && before > labelStart) line.pop_back();
        }
        if (!base.AppendLine(line)) break;
        ++outcome.linesWritten;
    }
    if (reader.Failure()) {
        outcome.failure = reader.Failure();
        return outcome;
    }
    if (!base.Error().empty()) {
        outcome.failure = {request.targetName, 0, base.Error()};
        outcome.baseFailed = true;
        return outcome;
    }
    if (progress != nullptr && !progress->Advance(reader.BytesDone(), reader.TotalBytes())) {
        outcome.stopped = true;
        return outcome;
    }
    outcome.refusal = RefusalOfTheList(outcome);
    if (outcome.refusal != ImportRefusal::None) {
        outcome.failure = {request.sourcePath, 0, ImportRefusalReason(request, outcome)};
        return outcome;
    }
    if (!request.replaceSmaller && outcome.linesWritten * 2 < outcome.replacedLines &&
        (progress == nullptr || !progress->ReplaceSmaller(outcome.linesWritten, outcome.replacedLines))) {
        outcome.refusal = ImportRefusal::SmallerBase;
        outcome.failure = {request.targetName, 0, ImportRefusalReason(request, outcome)};
        outcome.baseFailed = true;
        return outcome;
    }
    if (!base.Commit(request.day)) {
        outcome.failure = {request.targetName, 0, base.Error()};
        outcome.baseFailed = true;
        return outcome;
    }
    outcome.keptCopy = base.KeptCopy();
    return outcome;
}

}  // namespace talvane
