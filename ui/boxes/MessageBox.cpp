#include "MessageBox.h"

#include <QAbstractButton>
#include <QIcon>
#include <QShowEvent>
#include <QWidget>

#include <utility>

#include "BoxSupport.h"

namespace talvane {

MessageBox::Recorder* MessageBox::currentRecorder = nullptr;

namespace {

// The window a box belongs to: the window of the widget that asks, while it is on show. None at
// start-up, before any window shows: the box then stands alone in the middle of the screen.
QWidget* OwnerWindow(QWidget* parent) {
    QWidget* window = parent != nullptr ? parent->window() : nullptr;
    return window != nullptr && window->isVisible() ? window : nullptr;
}

// A box of its window: a dialog (Qt::Dialog, transient for that window, which the window manager
// keeps it above), of a fixed size, asking for a title bar and a close button only (neither
// minimise nor maximise), centred on the window once it has the size of its texts.
class WindowBox : public QMessageBox {
public:
    WindowBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons, QWidget* parent)
        : QMessageBox(icon, caption, text, buttons, OwnerWindow(parent),
                      Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // gives the box its final size
        CentreOnParent(this);
    }
};

// What Escape and the title bar's close button answer a question.
QMessageBox::StandardButton EscapeAnswer(QMessageBox::StandardButtons buttons) {
    return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
}

}  // namespace

void MessageBox::Show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                      const QString& details) {
    if (currentRecorder != nullptr) {
        currentRecorder->boxes_.push_back({icon, caption, text, details, OwnerWindow(parent) != nullptr, {}, {}, {}});
        return;
    }
    WindowBox box(icon, caption, text, QMessageBox::Ok, parent);
    if (!details.isEmpty()) box.setInformativeText(details);
    box.exec();
}

QMessageBox::StandardButton MessageBox::Ask(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                            const QString& text, const QString& details,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) {
    if (currentRecorder != nullptr) {
        currentRecorder->boxes_.push_back(
            {icon, caption, text, details, OwnerWindow(parent) != nullptr, buttons, defaultButton, {}});
        std::vector<QMessageBox::StandardButton>& answers = currentRecorder->answers_;
        if (answers.empty()) return EscapeAnswer(buttons);
        const QMessageBox::StandardButton answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    WindowBox box(icon, caption, text, buttons, parent);
    if (!details.isEmpty()) box.setInformativeText(details);
    // The texts are the program's own, whatever the platform's translation of the buttons says.
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Save, "&Enregistrer"},
        {QMessageBox::Discard, "&Ne pas enregistrer"},
        {QMessageBox::Reset, "&Recharger"},
        {QMessageBox::Ignore, "Enregistrer &quand même"},
        {QMessageBox::Cancel, "Annuler"},
        {QMessageBox::Yes, "&Oui"},
        {QMessageBox::No, "&Non"}};
    for (const auto& [button, shown] : texts)
        if (QAbstractButton* shownButton = box.button(button)) shownButton->setText(QString::fromUtf8(shown));
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(EscapeAnswer(buttons));
    box.exec();
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    return chosen == QMessageBox::NoButton ? EscapeAnswer(buttons) : chosen;
}

bool MessageBox::Offer(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                       const QString& action) {
    if (currentRecorder != nullptr) {
        const bool overWindow = OwnerWindow(parent) != nullptr;
        currentRecorder->boxes_.push_back(
            {icon, caption, text, {}, overWindow, QMessageBox::Ok | QMessageBox::Apply, QMessageBox::Ok, action});
        std::vector<QMessageBox::StandardButton>& answers = currentRecorder->answers_;
        if (answers.empty()) return false;
        const QMessageBox::StandardButton answer = answers.front();
        answers.erase(answers.begin());
        return answer == QMessageBox::Apply;
    }
    WindowBox box(icon, caption, text, QMessageBox::Ok | QMessageBox::Apply, parent);
    // The caller's action, not an Apply: neither the style's text nor its tick.
    QAbstractButton* actionButton = box.button(QMessageBox::Apply);
    actionButton->setText(action);
    actionButton->setIcon(QIcon());
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == actionButton;
}

MessageBox::Recorder::Recorder() {
    Q_ASSERT(currentRecorder == nullptr);
    currentRecorder = this;
}

MessageBox::Recorder::~Recorder() { currentRecorder = nullptr; }

}  // namespace talvane
