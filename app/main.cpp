// The window program, started by the launcher (the program "talvane") once it has read the
// command line and entered the working folder: it takes none of the user's options.

#include <QMessageBox>
#include <QString>

#include <cstring>

#include "ApplicationTitle.h"
#include "FileIo.h"
#include "MessageBox.h"
#include "StartFailure.h"
#include "Startup.h"
#include "TalvaneApplication.h"
#include "Version.h"

int main(int argc, char* argv[]) {
    talvane::TreatFileSizeLimitAsWriteError();
    talvane::TalvaneApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], talvane::kStartFailureOption) == 0) {
        // Tied to the desktop entry as the window is, so that a compositor shows its name and icon.
        app.setDesktopFileName(QString::fromLatin1(kTalvaneAppId));
        talvane::MessageBox::Show(nullptr, QMessageBox::Critical, QString::fromUtf8(talvane::kApplicationTitle),
                                  QString::fromLocal8Bit(argv[2]));
        return 2;
    }
    return talvane::RunTalvane(app);
}
