#pragma once

#include <QDialog>

#include <memory>

class QPushButton;

namespace talvane {

// What the About box and the questions-and-answers box share: created hidden at start-up and only
// shown and hidden afterwards, so they keep their state; centred on the screen each time they come
// up; their OK button, Button1, first in the tab order and the default button, hides them, as
// Enter does.
class InfoBox : public QDialog {
    Q_OBJECT

public:
    void setVisible(bool visible) override;

public slots:
    // OK button (and Enter, OK being the default button): hides the box.
    void Button1Click();

protected:
    // `frame`: the title bar the box has, given with Qt::Dialog.
    InfoBox(QWidget* parent, Qt::WindowFlags frame);

    // Called once the box's form is set up, with its Button1: the keyboard focus starts on it and
    // the window's keys (Enter, access keys) are in place.
    void SetupOkButton(QPushButton* button);
};

// A box made from its designer form, whose OK button is Button1.
template <class Form>
class FormBox : public InfoBox {
protected:
    FormBox(QWidget* parent, Qt::WindowFlags frame) : InfoBox(parent, frame), ui_(std::make_unique<Form>()) {
        ui_->setupUi(this);
        SetupOkButton(ui_->Button1);
    }

    // The controls, by the names of the window description (Button1, ...).
    std::unique_ptr<Form> ui_;
};

}  // namespace talvane
