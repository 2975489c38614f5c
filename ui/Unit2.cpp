#include "Unit2.h"

#include "BoxPlacement.h"

TFAbout* FAbout = nullptr;

TFAbout::TFAbout(QWidget* parent)
    : QDialog(parent)
{
    ensureTalvaneResources();
    setupUi(this);
    // A plain dialog frame with its caption and no title-bar button at all.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(Button1, &QPushButton::clicked, this, &TFAbout::Button1Click);
}

void TFAbout::setVisible(bool visible)
{
    if (visible && !isVisible())
        centreOnScreen(this);
    QDialog::setVisible(visible);
}

void TFAbout::Button1Click()
{
    accept();
}
