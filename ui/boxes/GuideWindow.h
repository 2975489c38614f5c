#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QTextBrowser;
class QUrl;

namespace talvane {

// The places where the user's guide (guide-utilisateur.md, with its pictures under screenshots/
// beside it) is looked for, in this order: the program's data folder beside the installed
// program (/usr/share/talvane/guide for a program in /usr/libexec/talvane), then the sources the
// program was built from, for a program run from its build folder.
QStringList GuidePlaces();

// Aide > « Guide d'utilisation » (F1): the French guide in a window of its own, read-only, over
// the window that asks; its pictures shown, its links to its own headings followed, a link to a
// web page opened in the desktop's browser; Échap or « Fermer » closes it. One such window for
// each window that asks, shown again and brought to the front when asked again.
class GuideWindow : public QDialog {
    Q_OBJECT

public:
    // Shows the guide over `window`, read afresh from the first of `places` that exists. A guide
    // found nowhere, or that cannot be read (a folder in its place, no right to read it, too
    // large, not text), is told by a box naming where it was looked for or why.
    static void ShowOver(QWidget* window, const QStringList& places = GuidePlaces());

    // The text of the guide on show.
    QTextBrowser* Text() const { return text_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    explicit GuideWindow(QWidget* parent);
    // Reads the guide at `path` into the window: an empty string, or what went wrong.
    QString Load(const QString& path);
    void FollowLink(const QUrl& link);

    QTextBrowser* text_ = nullptr;
    bool placed_ = false;  // centred on its window once, then where the user leaves it
};

}  // namespace talvane
