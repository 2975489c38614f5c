/*
 * Builds the vocabulary of one file on a worker and compares file identities to know when it is
 * out of date. Each build takes a new generation_, and a result with an older number is dropped,
 * so Choose and Forget need not wait for a running build.
 */
#include "VocabularyCache.h"

#include <utility>

namespace talvane {

namespace {

struct Built {
    std::optional<FileIdentity> identity;
    std::optional<BaseVocabulary> vocabulary;
};

}  // namespace

VocabularyCache::VocabularyCache(QObject* parent) : QObject(parent) {}

void VocabularyCache::Choose(const std::string& fileName) {
    // A build under way for the same name is left to finish; Current compares the identities
    // afterwards.
    if (fileName == fileName_ && (building_ || builtFrom_ == IdentityOf(fileName_))) return;
    fileName_ = fileName;
    Build();
}

void VocabularyCache::Forget() {
    fileName_.clear();
    vocabulary_.reset();
    builtFrom_.reset();
    building_ = false;
    ++generation_;
}

const BaseVocabulary* VocabularyCache::Current() {
    if (fileName_.empty() || building_) return nullptr;
    if (!(builtFrom_ == IdentityOf(fileName_))) {
        Build();
        return nullptr;
    }
    return vocabulary_ ? &*vocabulary_ : nullptr;
}

void VocabularyCache::Build() {
    vocabulary_.reset();
    building_ = true;
    const int generation = ++generation_;
    const std::string fileName = fileName_;
    work_.Run<Built>(
        [fileName] {
            // The identity is taken first: a file changed while it is read is built again.
            Built built{IdentityOf(fileName), std::nullopt};
            std::string reason;
            // Without an identity nothing is read, and builtFrom_ stays empty. It then equals
            // IdentityOf until the file appears, so Current does not build over and over.
            if (built.identity) built.vocabulary = BaseVocabulary::FromFile(fileName, reason);
            return built;
        },
        [this, generation](std::optional<Built> built) {
            if (generation != generation_) return;
            // Out of memory: none, until the file changes.
            builtFrom_ = built ? built->identity : IdentityOf(fileName_);
            if (built) vocabulary_ = std::move(built->vocabulary);
            building_ = false;
            emit Ready();
        });
}

}  // namespace talvane
