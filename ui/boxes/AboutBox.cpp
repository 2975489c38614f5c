#include "AboutBox.h"

#include "ui_AboutBox.h"

#include <QDate>
#include <QLocale>

#include "Version.h"

namespace talvane {

TFAbout* FAbout = nullptr;

// A plain dialog frame with its caption and no title-bar button at all.
TFAbout::TFAbout(QWidget* parent) : FormBox(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // The version line comes from the build: the project's version and the month of its release.
    const QDate released = QDate::fromString(QString::fromLatin1(kTalvaneReleaseDate), Qt::ISODate);
    const QString version = QStringLiteral("Version %1 - %2")
                                .arg(QString::fromLatin1(kTalvaneVersion),
                                     QLocale(QLocale::French).toString(released, QStringLiteral("MMMM yyyy")));
    ui_->Label2->setText(version);
    ui_->Label2->setAccessibleName(version);
}

TFAbout::~TFAbout() = default;

}  // namespace talvane
