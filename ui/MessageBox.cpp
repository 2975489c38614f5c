/*
 * Shows a modal box, or, while a Recorder is registered in the shared static pointer, appends the
 * message to it instead and opens no window.
 */
#include "MessageBox.h"

#include <QWidget>

namespace talvane {

MessageBox::Recorder* MessageBox::currentRecorder = nullptr;

void MessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                      const QString& details) {
    if (currentRecorder != nullptr) {
        // Visibility is noted at call time, since the parent may be hidden or gone later.
        currentRecorder->boxes_.push_back({icon, caption, text, details, parent != nullptr && parent->isVisible()});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    if (!details.isEmpty()) box.setInformativeText(details);
    box.exec();
}

MessageBox::Recorder::Recorder() {
    Q_ASSERT(currentRecorder == nullptr);
    currentRecorder = this;
}

MessageBox::Recorder::~Recorder() { currentRecorder = nullptr; }

}  // namespace talvane
