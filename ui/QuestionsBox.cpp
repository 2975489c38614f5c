#include "QuestionsBox.h"

#include "ui_QuestionsBox.h"

#include <QFont>

#include "BoxSupport.h"
#include "WindowKeys.h"

TFhlpQR* FhlpQR = nullptr;

TFhlpQR::TFhlpQR(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFhlpQR>()) {
    ensureTalvaneResources();
    // Caption with the system menu; its close button is the only title-bar button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    // Keyboard focus starts on the OK button, first in the tab order.
    ui->Button1->setFocus();
    InstallWindowKeys(this);

    // The answers are laid out in columns with spaces: the text needs an
    // 11-pixel typewriter font, which stays monospaced whatever "Courier"
    // resolves to on this system.
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPixelSize(11);
    ui->MemoQR->setFont(courier);

    connect(ui->Button1, &QPushButton::clicked, this, &TFhlpQR::Button1Click);
}

TFhlpQR::~TFhlpQR() = default;

void TFhlpQR::setVisible(bool visible) {
    if (visible && !isVisible()) centreOnScreen(this);
    QDialog::setVisible(visible);
}

void TFhlpQR::Button1Click() { accept(); }
