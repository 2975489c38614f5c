#include "Search.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "AnswerFile.h"
#include "AnswerPlace.h"
#include "AnswerReceipt.h"
#include "FileIo.h"

namespace talvane {

namespace {

// Hands each match to the front end's consumer, then to the answers file.
class StoringConsumer : public ScanConsumer {
public:
    StoringConsumer(ScanConsumer& consumer, AnswerFile* answers) : consumer_(consumer), answers_(answers) {}

    void ContentKept(const KeptContent& content) override {
        consumer_.ContentKept(content);
        if (answers_ != nullptr) answers_->Keep(content);
    }
    bool LinesRead(std::int64_t lines) override {
        if (consumer_.LinesRead(lines)) return true;
        consumerStopped_ = true;
        return false;
    }
    bool Matched(const Match& match) override {
        if (!consumer_.Matched(match)) {
            consumerStopped_ = true;
            return false;
        }
        return answers_ == nullptr || answers_->Append(match.line);
    }
    bool MatchedLines(const FoundLines& found, ScanOutcome& outcome) override {
        if (!consumer_.MatchedLines(found, outcome)) {
            consumerStopped_ = true;
            return false;
        }
        return answers_ == nullptr || answers_->AppendFound(found);
    }
    const MatchWriter* Writer() const override { return consumer_.Writer(); }
    bool NumbersLines() const override { return consumer_.NumbersLines(); }
    bool ConsumerStopped() const { return consumerStopped_; }

private:
    ScanConsumer& consumer_;
    AnswerFile* answers_;
    bool consumerStopped_ = false;
};

SearchFailure Failure(SearchFailure::File file, bool atOpening, const std::string& fileName, int errorNumber,
                      const std::string& reason) {
    return {file, atOpening, fileName, errorNumber, reason};
}

// Answers written straight from a mapped base fail with EFAULT when the base was cut shorter
// after its lines were found: the system met the lost pages before the program did. Read here,
// they are put back as zeros by MappedFile's guard, which tells the base's loss.
bool LostUnderTheAnswers(const AnswerFile& answers, BlockSource& blocks) {
    const KeptContent content = blocks.Content();
    if (answers.ErrorNumber() != EFAULT || !content) return false;
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto step = static_cast<std::size_t>(page > 0 ? page : 4096);
    unsigned char seen = 0;
    for (std::size_t at = 0; at < content.bytes.size(); at += step)
        seen |= static_cast<unsigned char>(*static_cast<const volatile char*>(content.bytes.data() + at));
    (void)seen;
    return blocks.Failed();
}

// Readies the answers in the working folder, else, when it refuses a new file, in the user's
// folder for it. When neither can take them, the working folder's refusal is the failure: the
// search is not made.
bool BeginAnswers(AnswerFile& answers, const AnswerPlace& place, AnswerReceipt& receipt, SearchOutcome& outcome) {
    std::string ignored;
    if (!place.othersAnswersStay && answers.Begin(kPreviousAnswersFile)) {
        outcome.answersFile = kPreviousAnswersFile;
        if (place.shared && PrepareOwnFolder(place, ignored)) answers.KeepCopyIn(place.OwnAnswersFile());
        return true;
    }
    const int refusal = place.othersAnswersStay ? EPERM : answers.ErrorNumber();
    const std::string reason = place.othersAnswersStay
                                   ? std::string(
                                         "« OUT.CSV » est à un autre utilisateur, dans un dossier où chacun "
                                         "ne peut remplacer que ses propres fichiers")
                                   : answers.Error();
    if (RefusesNewFiles(refusal) && PrepareOwnFolder(place, ignored) &&
        answers.Begin(place.OwnAnswersFile(), /*privateFile=*/true)) {
        receipt.where = AnswerReceipt::Where::OwnFolder;
        outcome.answersFile = place.OwnAnswersFile();
        outcome.keptElsewhere = KeptElsewhereNotice(place);
        return true;
    }
    outcome.failure = Failure(SearchFailure::File::Answers, true, kPreviousAnswersFile, refusal, reason);
    return false;
}

}  // namespace

bool StoresAnswers(const SearchRequest& request) {
    return request.storeAnswers && std::filesystem::path(request.sourceFile).filename() != kPreviousAnswersFile;
}

SearchOutcome Search(const SearchRequest& request, ScanConsumer& consumer) {
    SearchOutcome outcome;
    OpenedSource source = OpenBlockSource(request.sourceFile, request.reading);
    if (source.blocks == nullptr) {
        outcome.failure =
            Failure(SearchFailure::File::Source, true, request.sourceFile, source.errorNumber, source.reason);
        return outcome;
    }
    // Left to the process's end, however the search ends, when that end comes next.
    struct LeftToTheEnd {
        OpenedSource& source;
        bool leave;
        ~LeftToTheEnd() {
            if (leave) (void)source.blocks.release();
        }
    } const leftToTheEnd{source, request.lastOfProcess};
    const bool storing = StoresAnswers(request);
    AnswerFile answers;
    const AnswerPlace place = storing ? PlaceOfCurrentFolder() : AnswerPlace();
    AnswerReceipt receipt;
    if (storing && !BeginAnswers(answers, place, receipt, outcome)) return outcome;

    const MatchRule rule(SearchTerms::FromFields(request.fields), request.folding);
    StoringConsumer storingConsumer(consumer, storing ? &answers : nullptr);
    ScanOutcome scan;
    try {
        // Told once the files are open, before anything is read: a front end shows its start.
        if (const KeptContent content = source.blocks->Content()) storingConsumer.ContentKept(content);
        if (storingConsumer.LinesRead(0)) scan = Scan(*source.blocks, rule, storingConsumer, request.reading.parallel);
    } catch (const std::bad_alloc&) {
        // A line too long for the memory left.
        scan.readError = FrenchReason(ENOMEM);
    }
    outcome.linesRead = scan.linesRead;
    outcome.matches = scan.matches;
    if (storingConsumer.ConsumerStopped()) {
        outcome.stopped = true;
        return outcome;
    }
    if (!scan.readError.empty()) {
        const int error = source.blocks->ErrorNumber() != 0 ? source.blocks->ErrorNumber() : ENOMEM;
        outcome.failure = Failure(SearchFailure::File::Source, false, request.sourceFile, error, scan.readError);
        return outcome;
    }
    // The answers are made durable and put in place on a thread of their own: a wait on the disk,
    // during which the consumer readies what it will show.
    bool committed = !storing;
    {
        std::jthread committer;  // joined however the block is left
        if (storing) {
            try {
                committer = std::jthread([&answers, &committed] { committed = answers.Commit(); });
            } catch (const std::system_error&) {
                committed = answers.Commit();
            }
        }
        consumer.ScanEnded(outcome.matches);
    }
    if (storing) {
        if (!committed) {
            if (LostUnderTheAnswers(answers, *source.blocks)) {
                outcome.failure = Failure(SearchFailure::File::Source, false, request.sourceFile,
                                          source.blocks->ErrorNumber(), source.blocks->Error());
            } else {
                outcome.failure = Failure(SearchFailure::File::Answers, false, outcome.answersFile,
                                          answers.ErrorNumber(), answers.Error());
            }
            return outcome;
        }
        outcome.answersStored = true;
        // Without it, a narrowing reads only an "OUT.CSV" of this user's, as before receipts.
        receipt.answers = answers.Written();
        receipt.copy = answers.CopyWritten();
        std::string ignored;
        if (PrepareOwnFolder(place, ignored)) WriteReceipt(place, receipt);
    }
    return outcome;
}

}  // namespace talvane
