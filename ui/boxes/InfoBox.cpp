/*
 * Gives the kept boxes their shared behaviour: frame and screen fit at construction, then OK
 * button and keys once the form exists.
 */
#include "InfoBox.h"

#include <QPushButton>

#include "BoxSupport.h"
#include "ScreenFit.h"
#include "WindowKeys.h"

namespace talvane {

InfoBox::InfoBox(QWidget* parent, Qt::WindowFlags frame) : QDialog(parent) {
    EnsureResources();
    setWindowFlags(frame);
    KeepOnScreen(this);
}

void InfoBox::SetupOkButton(QPushButton* button) {
    button->setFocus();
    InstallWindowKeys(this);
    connect(button, &QPushButton::clicked, this, &InfoBox::Button1Click);
}

void InfoBox::setVisible(bool visible) {
    // Only a hidden box is centred; showing a visible one again leaves it in place.
    if (visible && !isVisible()) CentreOnScreen(this);
    QDialog::setVisible(visible);
}

void InfoBox::Button1Click() { accept(); }

}  // namespace talvane
