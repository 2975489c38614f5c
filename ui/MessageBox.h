#pragma once

#include <QMessageBox>
#include <QString>

#include <vector>

class QWidget;

namespace talvane {

// Every box of the program goes through here: modal, in French, with the one button OK.
class MessageBox {
public:
    // What a box says: the details go under the text (which file, which folder, why).
    struct Message {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption;
        QString text;
        QString details;
        // The box was to come up over a window on screen (its parent), not alone on the screen.
        bool overWindow = false;
    };

    // Shows the box over `parent` when given, else on its own, and returns once the user has
    // answered it (OK, Enter, Escape or the title bar's close button: all mean the same).
    static void Show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                     const QString& details = {});

    // The tests' seam. While a Recorder lives, Show shows nothing: it notes what each box says and
    // returns at once, as when the user presses OK. Recorders do not nest; the program never makes one.
    class Recorder {
    public:
        Recorder();
        ~Recorder();
        Recorder(const Recorder&) = delete;
        Recorder& operator=(const Recorder&) = delete;

        // The boxes answered so far, first shown first.
        const std::vector<Message>& Boxes() const { return boxes_; }

    private:
        friend class MessageBox;
        std::vector<Message> boxes_;
    };

private:
    static Recorder* currentRecorder;
};

}  // namespace talvane
