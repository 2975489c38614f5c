#include "AboutBox.h"

#include "ui_AboutBox.h"

#include <QDate>
#include <QLocale>

#include "BoxSupport.h"
#include "Version.h"
#include "WindowKeys.h"

TFAbout* FAbout = nullptr;

TFAbout::TFAbout(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TFAbout>()) {
    ensureTalvaneResources();
    // A plain dialog frame with its caption and no title-bar button at all.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->setupUi(this);
    // The version line comes from the build: the project's version and the month of its release.
    const QDate released = QDate::fromString(QString::fromLatin1(kTalvaneReleaseDate), Qt::ISODate);
    const QString version = QStringLiteral("Version %1 - %2")
                                .arg(QString::fromLatin1(kTalvaneVersion),
                                     QLocale(QLocale::French).toString(released, QStringLiteral("MMMM yyyy")));
    ui->Label2->setText(version);
    ui->Label2->setAccessibleName(version);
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
