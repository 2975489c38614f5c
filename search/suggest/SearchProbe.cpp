#include "SearchProbe.h"

#include "Search.h"

namespace talvane {

namespace {

// Stops the search at the first line that matches, remembering that one did.
class FirstMatch : public ScanConsumer {
public:
    bool Matched(const Match& /*match*/) override {
        found_ = true;
        return false;
    }
    bool Found() const { return found_; }

private:
    bool found_ = false;
};

}  // namespace

std::function<bool(const QueryFields&)> FirstMatchProbe(const std::string& sourceFile, Folding folding) {
    return [sourceFile, folding](const QueryFields& fields) {
        SearchRequest request;
        request.sourceFile = sourceFile;
        request.fields = fields;
        request.folding = folding;
        request.storeAnswers = false;
        FirstMatch consumer;
        const SearchOutcome outcome = Search(request, consumer);
        return !outcome.failure && (consumer.Found() || outcome.matches > 0);
    };
}

}  // namespace talvane
