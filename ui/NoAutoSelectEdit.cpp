/*
 * Lets QLineEdit take focus, then drops any selection it made.
 */
#include "NoAutoSelectEdit.h"

void NoAutoSelectEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    deselect();
}
