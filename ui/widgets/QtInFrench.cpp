#include "QtInFrench.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace talvane {

bool InstallQtInFrench() {
    // The file is named outright, not looked for by the user's languages: under the C locale Qt
    // would look for none. Owned by the application, so that it lasts as long as Qt's texts do.
    static const bool installed = [] {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return false;
        }
        return QCoreApplication::installTranslator(translator);
    }();
    return installed;
}

}  // namespace talvane
