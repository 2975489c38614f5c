#pragma once

#include <QObject>

#include <optional>
#include <string>

#include "BackgroundWork.h"
#include "BaseVocabulary.h"
#include "FileIdentity.h"

namespace talvane {

// The vocabulary of one chosen file, built on a worker thread so that choosing a base never
// waits (a base of two million lines takes a while), and kept while the file stays as it was
// when the build began (its FileIdentity: device, inode, size and time). Asked for after the file changed on disk, it
// starts building again and has nothing to give until that build is done. A file that cannot be read gives no
// vocabulary until it changes.
class VocabularyCache : public QObject {
    Q_OBJECT

public:
    explicit VocabularyCache(QObject* parent = nullptr);

    // From now on the vocabulary of `fileName` (as the working folder names it): built anew
    // unless the one held is of that file as it stands.
    void Choose(const std::string& fileName);
    // Nothing chosen: the vocabulary held is let go.
    void Forget();
    const std::string& FileName() const { return fileName_; }

    // The vocabulary of the chosen file when it is built and the file has not changed since;
    // nullptr otherwise (a new build is then under way). Valid until the next call to a method
    // of this cache.
    const BaseVocabulary* Current();
    // Whether a build is under way.
    bool Building() const { return building_; }

signals:
    // A build has ended with the vocabulary of the chosen file, or with none.
    void Ready();

private:
    void Build();

    BackgroundWork work_;
    std::string fileName_;
    std::optional<FileIdentity> builtFrom_;  // of the file when the build held began; nothing: none there
    std::optional<BaseVocabulary> vocabulary_;
    bool building_ = false;
    int generation_ = 0;  // of the build whose result is awaited; older results are dropped
};

}  // namespace talvane
