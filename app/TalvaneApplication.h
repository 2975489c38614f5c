#pragma once

#include <QApplication>

namespace talvane {

// The application object. An allocation that fails in any handler (a base too large for the
// memory left, say) ends that handler with a French box instead of ending the program.
class TalvaneApplication : public QApplication {
    Q_OBJECT

public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace talvane
