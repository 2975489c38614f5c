#include "QuestionsBox.h"

#include "ui_QuestionsBox.h"

#include <QFont>

namespace talvane {

TFhlpQR* FhlpQR = nullptr;

// Caption with the system menu; its close button is the only title-bar button.
TFhlpQR::TFhlpQR(QWidget* parent)
    : FormBox(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    // The answers are laid out in columns with spaces: the text needs an
    // 11-pixel typewriter font, which stays monospaced whatever "Courier"
    // resolves to on this system.
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPixelSize(11);
    ui_->MemoQR->setFont(courier);
}

TFhlpQR::~TFhlpQR() = default;

}  // namespace talvane
