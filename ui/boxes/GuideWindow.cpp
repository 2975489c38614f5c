/*
 * Finds the user's guide, reads it whole and shows it as Markdown in one reusable dialog for each
 * owning window. ShowOver drives the work: it settles on the first place that exists, finds or
 * makes the dialog, then has Load fill it through ReadGuide. Load touches the browser only after a
 * complete read, so a failure leaves a guide already on show as it was. Once shown, FollowLink
 * handles the clicks and compares headings through HeadingAnchor, while the first showEvent fits
 * the dialog to the screen and places it.
 */
#include "GuideWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ApplicationTitle.h"
#include "BoxSupport.h"
#include "FileDetails.h"
#include "FileIo.h"
#include "HeadingAnchor.h"
#include "MessageBox.h"

namespace talvane {

namespace {

constexpr const char* kGuideFile = "guide-utilisateur.md";
// The guide is a few hundred kilobytes at most: anything far larger is not it.
constexpr off_t kLargestGuide = off_t{8} * 1024 * 1024;

QString FromSystem(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

// The guide's bytes, or why they cannot be had. Opened without waiting, so that a pipe in the
// guide's place cannot hold the window.
struct GuideText {
    QByteArray bytes;
    // Empty means success. When it is set, bytes may still hold part of the file and is not to be
    // used.
    QString failure;
};

// The checks are made on the open descriptor, not on the path, so the file that was checked is the
// very one that is read, even if the path is replaced meanwhile.
GuideText ReadGuide(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {{}, FromSystem(FrenchReason(errno))};
    GuideText read;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        read.failure = FromSystem(FrenchReason(errno));
    } else if (S_ISDIR(status.st_mode)) {
        // Opening a folder read-only succeeds, so the reason has to be supplied here rather than
        // taken from errno.
        read.failure = FromSystem(FrenchReason(EISDIR));
    } else if (!S_ISREG(status.st_mode)) {
        read.failure = QStringLiteral("ce n'est pas un fichier ordinaire");
    } else if (status.st_size > kLargestGuide) {
        read.failure = QStringLiteral("le fichier est bien trop grand pour être le guide (%1 octets)")
                           .arg(static_cast<qint64>(status.st_size));
    } else {
        // The size is taken once: what is added to the file afterwards is not read, and the buffer
        // never grows past kLargestGuide.
        read.bytes.resize(static_cast<qsizetype>(status.st_size));
        qsizetype got = 0;
        while (got < read.bytes.size()) {
            const ssize_t n = ReadSome(fd, read.bytes.data() + got, static_cast<std::size_t>(read.bytes.size() - got));
            if (n < 0) read.failure = FromSystem(FrenchReason(errno));
            // Zero is the end of the file, reached early if it shrank after fstat; a negative
            // count has just had its reason noted.
            if (n <= 0) break;
            got += n;
        }
        // If 5000 bytes were announced and 4200 came, the last 800 of the buffer were never filled
        // and must go before the text is used.
        read.bytes.truncate(got);
        // Tested only after a clean read, so that a read error keeps its own reason.
        if (read.failure.isEmpty() && read.bytes.contains('\0'))
            read.failure = QStringLiteral("le fichier n'est pas du texte (il contient des octets nuls)");
    }
    ::close(fd);
    return read;
}

}  // namespace

QStringList GuidePlaces() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // Both macros must be string literals, since they are joined to "/" at compile time. cleanPath
    // folds any ".." away, which also keeps the paths readable when ShowOver lists them.
    return {QDir::cleanPath(programFolder.filePath(QStringLiteral(TALVANE_GUIDE_FROM_WINDOW_DIR "/") + kGuideFile)),
            QDir::cleanPath(QStringLiteral(TALVANE_SOURCE_GUIDE_DIR "/") + kGuideFile)};
}

GuideWindow::GuideWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    EnsureResources();
    setObjectName(QStringLiteral("GuideWindow"));
    setWindowTitle(QStringLiteral("Guide d'utilisation de %1").arg(QString::fromUtf8(kApplicationTitle)));
    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("GuideText"));
    text_->setAccessibleName(windowTitle());
    // The links are followed here: those to the guide's own headings by scrolling to them.
    text_->setOpenLinks(false);
    connect(text_, &QTextBrowser::anchorClicked, this, &GuideWindow::FollowLink);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseGuide"));
    // A button of a QDialog is otherwise an automatic default, and Enter would close the guide.
    close->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(760, 620);
}

// The first place that exists decides: if the guide there cannot be read, the reason is told and
// the later places are not tried. `window` must not be null.
void GuideWindow::ShowOver(QWidget* window, const QStringList& places) {
    QString looked;
    for (const QString& path : places) {
        // exists() follows links and is false for a dangling one. Letting the link through makes
        // ReadGuide report why it cannot be opened, instead of calling the guide missing.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
            looked += QStringLiteral("\n") + path;
            continue;
        }
        // Closing only hides the dialog, which stays a child of `window` and is found again here.
        // Direct children only, so that a guide belonging to a window nested under this one is not
        // taken.
        GuideWindow* guide = window->findChild<GuideWindow*>(QString(), Qt::FindDirectChildrenOnly);
        const bool made = guide == nullptr;
        if (made) guide = new GuideWindow(window);
        if (const QString failure = guide->Load(path); !failure.isEmpty()) {
            // Only a dialog made for this call is removed; an earlier one keeps its text and may
            // still be on screen.
            if (made) delete guide;
            const QFileInfo file(path);
            MessageBox::Show(window, QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                             QStringLiteral("Le guide d'utilisation « %1 » ne peut pas être lu.").arg(file.fileName()),
                             FileDetails(file.fileName(), failure, file.absolutePath()));
            return;
        }
        guide->show();
        // show() does nothing for a dialog already visible, perhaps behind others; these two calls
        // bring it forward.
        guide->raise();
        guide->activateWindow();
        return;
    }
    MessageBox::Show(window, QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                     QStringLiteral("Le guide d'utilisation « %1 » est introuvable.").arg(QLatin1String(kGuideFile)),
                     QStringLiteral("Il a été cherché ici :") + looked);
}

QString GuideWindow::Load(const QString& path) {
    const GuideText read = ReadGuide(path);
    if (!read.failure.isEmpty()) return read.failure;
    // The pictures are named from the guide's own folder (screenshots/requete.png).
    text_->setSearchPaths({QFileInfo(path).absolutePath()});
    // No HTML: a word in angle brackets is text ("CODE<Tab>libellé"), never a tag that would
    // swallow what follows it.
    text_->document()->setMarkdown(
        QString::fromUtf8(read.bytes),
        QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    // Read from its beginning, each time it is shown.
    text_->setTextCursor(QTextCursor(text_->document()));
    text_->verticalScrollBar()->setValue(0);
    return {};
}

void GuideWindow::FollowLink(const QUrl& link) {
    // True for a link such as "#affiner-parmi", which has a fragment and nothing else.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        QTextDocument* document = text_->document();
        document->documentLayout()->documentSize();  // lays the whole guide out: the places below are final
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // Level 0 is any block that is not a heading. When two headings give the same anchor
            // the first one wins; when none matches, the view stays where it is.
            if (block.blockFormat().headingLevel() == 0 || HeadingAnchor(block.text()) != link.fragment()) continue;
            text_->verticalScrollBar()->setValue(
                static_cast<int>(document->documentLayout()->blockBoundingRect(block).top()));
            return;
        }
        return;
    }
    // Pages of the web, mail: the desktop's own programs. A file named by a relative link is not
    // part of what is installed, and is left alone.
    if (!link.isRelative() && link.scheme() != QLatin1String("file")) QDesktopServices::openUrl(link);
}

void GuideWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // On an available area of 1024 x 600 the limit is 922 x 540, so the initial 760 x 620 becomes
    // 760 x 540. This comes before the centring, which needs the final size.
    if (const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen())
        resize(size().boundedTo(screen->availableGeometry().size() * 9 / 10));
    CentreOnParent(this);
}

}  // namespace talvane
