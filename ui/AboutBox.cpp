#include "AboutBox.h"

#include "ui_AboutBox.h"

#include <QDate>
#include <QLocale>

#include "Version.h"

namespace talvane {

TFAbout* FAbout = nullptr;

// A plain dialog frame with its caption and no title-bar button at all.
TFAbout::TFAbout(QWidget* parent)
    : InfoBox(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui_(std::make_unique<Ui::TFAbout>()) {
    ui_->setupUi(this);
    // The version line comes from the build: the project's version and the month of its release.
    const QDate released = QDate::fromString(QString::fromLatin1(kTalvaneReleaseDate), Qt::ISODate);
    const QString version = QStringLiteral("Version %1 - %2")
                                .arg(QString::fromLatin1(kTalvaneVersion),
                                     QLocale(QLocale::French).toString(released, QStringLiteral("MMMM yyyy")));
    ui_->Label2->setText(version);
    ui_->Label2->setAccessibleName(version);
    SetupOkButton(ui_->Button1);
}

TFAbout::~TFAbout() = default;

}  // namespace talvane
