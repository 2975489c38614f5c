#include "MessageBox.h"

#include <QWidget>

namespace talvane {

MessageBox::Recorder* MessageBox::recorder_ = nullptr;

void MessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                      const QString& details) {
    if (recorder_ != nullptr) {
        recorder_->boxes_.push_back({icon, caption, text, details, parent != nullptr && parent->isVisible()});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    if (!details.isEmpty()) box.setInformativeText(details);
    box.exec();
}

MessageBox::Recorder::Recorder() {
    Q_ASSERT(recorder_ == nullptr);
    recorder_ = this;
}

MessageBox::Recorder::~Recorder() { recorder_ = nullptr; }

}  // namespace talvane
