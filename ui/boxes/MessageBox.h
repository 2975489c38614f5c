#pragma once

#include <QMessageBox>
#include <QString>

#include <vector>

class QWidget;

namespace talvane {

// Every box of the program goes through here: modal, in French, a dialog of the window that asks
// (centred on it, without minimise or maximise button); a box that tells has the one button OK, a
// question the answers it offers.
class MessageBox {
public:
    // What a box says: the details go under the text (which file, which folder, why).
    struct Message {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption;
        QString text;
        QString details;
        // The box was to come up over a window on screen (the window of its parent), not alone on
        // the screen.
        bool overWindow = false;
        // The answers a question offers (see Ask); none for a box that only tells.
        QMessageBox::StandardButtons buttons = QMessageBox::NoButton;
        // The one Enter chooses.
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // The text of the button of a box that offers what to do instead (see Offer).
        QString action;
    };

    // Shows the box over the window of `parent` when that window is on show, else on its own in the
    // middle of the screen, and returns once the user has
    // answered it (OK, Enter, Escape or the title bar's close button: all mean the same).
    static void Show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                     const QString& details = {});

    // Asks a question over the window of `parent` (or on its own, as Show) and returns the button the user chose among
    // `buttons`, which hold Cancel or No, each shown with its French text: QMessageBox::Save
    // "Enregistrer", Discard "Ne pas enregistrer", Reset "Recharger" (read a file again), Ignore
    // "Enregistrer quand même" (over a file changed meanwhile), Cancel "Annuler", Yes "Oui", No
    // "Non". Enter chooses `defaultButton`; Escape and the title bar's close button choose Cancel,
    // or No when Cancel is not offered.
    static QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, const QString& details,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton);

    // Tells as Show does, with a second button beside OK, whose text is `action` ("Exporter en
    // PDF..."): returns true when the user chose it. OK, Enter (OK is the default), Escape and the
    // title bar's close button return false.
    static bool Offer(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                      const QString& action);

    // The tests' seam. While a Recorder lives, Show and Ask show nothing: they note what each box
    // says and return at once, Show as when the user presses OK, Ask with the next answer planned
    // by Answer (or, when none is left, what Escape answers), Offer with true when that answer is
    // QMessageBox::Apply. Recorders do not nest; the program never makes one.
    class Recorder {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;

        // The boxes answered so far, first shown first.
        const std::vector<Message>& Boxes() const { return boxes_; }
        // The answer of the next question asked, after those already planned.
        void Answer(QMessageBox::StandardButton button) { answers_.push_back(button); }

    private:
        friend class MessageBox;
        std::vector<Message> boxes_;
        std::vector<QMessageBox::StandardButton> answers_;  // not yet given
    };

private:
    static Recorder* currentRecorder;
};

}  // namespace talvane
