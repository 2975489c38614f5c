#include "AboutBox.h"

#include "ui_AboutBox.h"

#include "BoxSupport.h"
#include "WindowKeys.h"

TFAbout* FAbout = nullptr;

TFAbout::TFAbout(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFAbout>()) {
    ensureTalvaneResources();
    // A plain dialog frame with its caption and no title-bar button at all.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->setupUi(this);
    // Keyboard focus starts on the OK button, first in the tab order.
    ui->Button1->setFocus();
    InstallWindowKeys(this);
    connect(ui->Button1, &QPushButton::clicked, this, &TFAbout::Button1Click);
}

TFAbout::~TFAbout() = default;

void TFAbout::setVisible(bool visible) {
    if (visible && !isVisible()) centreOnScreen(this);
    QDialog::setVisible(visible);
}

void TFAbout::Button1Click() { accept(); }
