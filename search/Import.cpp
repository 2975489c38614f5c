#include "Import.h"

#include <algorithm>
#include <functional>

#include "BaseReplace.h"
#include "Cp1252.h"
#include "FileNames.h"

namespace talvane {

namespace {

// The progress is told after each step of this many bytes of the list.
constexpr std::uint64_t kProgressStep = std::uint64_t{1} << 20;

// The codes written, to find those met more than once at the end: the codes one after the
// other, and for each a hash and where it starts. About twenty bytes a line, whatever the codes.
class CodeRecord {
public:
    void Add(std::string_view code) {
        entries_.push_back({std::hash<std::string_view>{}(code), codes_.size(), code.size()});
        codes_.append(code);
    }

    // Counts the lines whose code an earlier line has, and keeps the first `shown` such codes in
    // the order their repetition comes in the list.
    void FindRepeated(std::int64_t& repeated, std::vector<std::string>& first, std::size_t shown) {
        std::ranges::sort(entries_, [this](const Entry& a, const Entry& b) {
            if (a.hash != b.hash) return a.hash < b.hash;
            const int order = Code(a).compare(Code(b));
            return order != 0 ? order < 0 : a.at < b.at;
        });
        // Each code's first line stays; the later ones are the repetitions, by the line they
        // repeat the code on.
        std::vector<std::pair<std::size_t, std::size_t>> repetitions;  // (where, first of its code)
        for (std::size_t i = 0; i < entries_.size();) {
            std::size_t j = i + 1;
            for (;
                 j < entries_.size() && entries_[j].hash == entries_[i].hash && Code(entries_[j]) == Code(entries_[i]);
                 ++j)
                repetitions.emplace_back(entries_[j].at, i);
            i = j;
        }
        repeated = static_cast<std::int64_t>(repetitions.size());
        std::ranges::sort(repetitions);
        std::vector<std::size_t> told;
        for (const auto& [at, firstOfCode] : repetitions) {
            if (first.size() == shown) break;
            if (std::ranges::find(told, firstOfCode) != told.end()) continue;
            told.push_back(firstOfCode);
            first.push_back(cp1252::ToUtf8(Code(entries_[firstOfCode])));
        }
    }

private:
    struct Entry {
        std::size_t hash;
        std::size_t at;
        std::size_t size;
    };
    std::string_view Code(const Entry& entry) const { return std::string_view(codes_).substr(entry.at, entry.size); }

    std::string codes_;
    std::vector<Entry> entries_;
};

}  // namespace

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
        return outcome;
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
        codes.Add(line);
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
    if (progress != nullptr && !progress->Advance(reader.BytesDone(), reader.TotalBytes())) {
        outcome.stopped = true;
        return outcome;
    }
    if (!base.Commit(request.day)) {
        outcome.failure = {request.targetName, 0, base.Error()};
        return outcome;
    }
    outcome.keptCopy = base.KeptCopy();
    codes.FindRepeated(outcome.duplicates, outcome.firstDuplicates, ImportOutcome::kDuplicatesShown);
    return outcome;
}

}  // namespace talvane
