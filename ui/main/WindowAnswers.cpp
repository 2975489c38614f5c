// Where the main window's answers are kept: the narrowing's source and the status bar's notice,
// by the rules of search/answers (PreviousAnswers, AnswerPlace).

#include <QDir>

#include "AnswerPlace.h"
#include "FileDetails.h"
#include "MainWindow.h"
#include "PreviousAnswers.h"

namespace talvane {

namespace {

// The core's sentences start in lower case, for the terminal's "talvane cherche : ...".
QString Sentence(const std::string& text) {
    QString sentence = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
    return sentence + QLatin1Char('.');
}

}  // namespace

bool TForm1::ChooseNarrowingSource(std::string& sourceFile) {
    const PreviousAnswers previous = ChoosePreviousAnswers(PlaceOfCurrentFolder());
    if (previous.refused) {
        ShowBox(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), Sentence(previous.refusal),
                QStringLiteral("Dossier : %1").arg(WorkingFolder()));
        return false;
    }
    sourceFile = previous.file;
    if (!previous.notice.empty()) ShowHint(Sentence(previous.notice));
    return true;
}

void TForm1::TellAnswersKeptElsewhere(const std::string& notice) {
    const QString folder = QDir::currentPath();
    if (foldersToldOfAnswers_.contains(folder)) return;
    foldersToldOfAnswers_.append(folder);
    ShowHint(Sentence(notice));
}

}  // namespace talvane
