/*
 * Wraps Qt's event delivery so that a std::bad_alloc thrown while an event is handled stops here
 * instead of unwinding through the event loop; other exceptions pass through.
 */
#include "TalvaneApplication.h"

#include <new>

#include "ApplicationTitle.h"
#include "MessageBox.h"

namespace talvane {

bool TalvaneApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        try {
            talvane::MessageBox::Show(activeWindow(), QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                                      QStringLiteral("Mémoire insuffisante : l'opération en cours a été abandonnée. "
                                                     "Fermez d'autres programmes ou affinez la recherche."));
        } catch (const std::bad_alloc&) {
            // Not even the box fits: the operation is abandoned all the same.
        }
        // Tells the sender that the event was not handled; the loop goes on.
        return false;
    }
}

}  // namespace talvane
