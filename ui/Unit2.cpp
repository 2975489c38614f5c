#include "Unit2.h"

#include "ui_Unit2.h"

#include "BoxPlacement.h"

TFAbout* FAbout = nullptr;

TFAbout::TFAbout(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFAbout>())
{
    ensureTalvaneResources();
    ui->setupUi(this);
    // A plain dialog frame with its caption and no title-bar button at all.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->Button1, &QPushButton::clicked, this, &TFAbout::Button1Click);
}

TFAbout::~TFAbout() = default;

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
