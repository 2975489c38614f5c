#include "Import.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>

#include "BaseLineCount.h"
#include "BaseReplace.h"
#include "CodeOrder.h"
#include "Cp1252.h"
#include "FileNames.h"
#include "ImportSummary.h"
#include "ListSource.h"

namespace talvane {

namespace {

// The progress is told after each step of this many bytes of the list.
constexpr std::uint64_t kProgressStep = std::uint64_t{1} << 20;

// The lines written so far, to tell a code met again and a line met again: the codes one after
// the other with the first label of each, and, once a code comes out of order, an open-addressed
// table of them kept at most half full; the lines of a code met again with another label are kept
// whole. Published lists come in the order of their codes (CodeOrder), an act's rows one after
// the other: while each code comes after the one before or is the one before, the table (whose
// every look-up is a miss of the processor's cache on a large list) is not needed. About twenty
// bytes a code and its first label, whatever the codes.
class WrittenLines {
public:
    enum class Seen { New, RepeatedCode, IdenticalLine };

    // Notes the line `code;label` (the code its first `codeLength` bytes), unless it is identical
    // to an earlier one; tells whether an earlier line has its code, or is the same line.
    Seen Add(std::string_view line, std::size_t codeLength) {
        const std::string_view code = line.substr(0, codeLength);
        const std::string_view label = line.substr(codeLength + 1);
        const std::optional<std::size_t> earlier = FindOrKeep(code, label);
        if (!earlier) return Seen::New;
        if (Label(*earlier) == label || !otherLines_.emplace(line).second) return Seen::IdenticalLine;
        return Seen::RepeatedCode;
    }

private:
    struct Slot {
        std::uint32_t tag;          // the hash's high half
        std::uint32_t codePlusOne;  // 0: empty
    };

    // The earlier code equal to `code`, or nullopt once `code` is kept with its first label.
    std::optional<std::size_t> FindOrKeep(std::string_view code, std::string_view label) {
        if (slots_.empty()) {
            if (starts_.empty() || CodeBefore(Code(starts_.size() - 1), code)) {
                Keep(code, label);
                return std::nullopt;
            }
            if (Code(starts_.size() - 1) == code) return starts_.size() - 1;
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
                Keep(code, label);
                return std::nullopt;
            }
            if (s.tag == tag && Code(s.codePlusOne - 1) == code) return s.codePlusOne - 1;
        }
    }

    void Keep(std::string_view code, std::string_view label) {
        starts_.push_back(codes_.size());
        codes_.append(code);
        labelStarts_.push_back(labels_.size());
        labels_.append(label);
    }

    static std::string_view Part(const std::string& texts, const std::vector<std::size_t>& starts, std::size_t k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : texts.size();
        return std::string_view(texts).substr(starts[k], end - starts[k]);
    }
    std::string_view Code(std::size_t k) const { return Part(codes_, starts_, k); }
    std::string_view Label(std::size_t k) const { return Part(labels_, labelStarts_, k); }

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
    std::string labels_;
    std::vector<std::size_t> labelStarts_;
    std::vector<Slot> slots_;                     // empty while the codes come in order
    std::unordered_set<std::string> otherLines_;  // those whose code came with another label first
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
    ListSource reader;
    if (!reader.Open(request.sourcePath, request.layout, request.sheet)) {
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

    outcome.sheetName = reader.SheetName();
    WrittenLines written;
    std::vector<std::string_view> fields;
    std::string line;
    std::uint64_t toldAt = 0;
    bool header = request.layout.header;
    while (reader.Next(fields)) {
        if (progress != nullptr && reader.Done() - toldAt >= kProgressStep) {
            toldAt = reader.Done();
            if (!progress->Advance(toldAt, reader.Total())) {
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
        // Told only once the line is known not to be one already written.
        LabelChanges changes;
        line.clear();
        AppendBaseText(code, request.form, line, changes);
        if (line.empty()) {
            outcome.changes += changes;
            ++outcome.withoutCode;
            continue;
        }
        const std::size_t codeLength = line.size();
        line.push_back(';');
        const std::size_t labelStart = line.size();
        for (const std::size_t column : request.labelColumns) {
            if (column >= fields.size()) continue;
            const std::size_t before = line.size();
            if (before > labelStart) line.push_back(' ');
            AppendBaseText(fields[column], request.form, line, changes);
            if (line.size() == before + 1 && before > labelStart) line.pop_back();
        }
        const WrittenLines::Seen seen = written.Add(line, codeLength);
        if (seen == WrittenLines::Seen::IdenticalLine) {
            ++outcome.identicalLines;
            continue;
        }
        outcome.changes += changes;
        if (seen == WrittenLines::Seen::RepeatedCode) {
            ++outcome.duplicates;
            if (outcome.firstDuplicates.size() < ImportOutcome::kDuplicatesShown) {
                std::string shown = cp1252::ToUtf8(std::string_view(line).substr(0, codeLength));
                if (std::ranges::find(outcome.firstDuplicates, shown) == outcome.firstDuplicates.end())
                    outcome.firstDuplicates.push_back(std::move(shown));
            }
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
    if (progress != nullptr && !progress->Advance(reader.Done(), reader.Total())) {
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
