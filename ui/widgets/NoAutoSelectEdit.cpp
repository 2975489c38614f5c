/*
 * Lets QLineEdit handle the focus first, then clears its selection.
 */
#include "NoAutoSelectEdit.h"

namespace talvane {

void NoAutoSelectEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    deselect();
}

}  // namespace talvane
