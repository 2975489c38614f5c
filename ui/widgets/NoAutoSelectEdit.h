#pragma once

#include <QLineEdit>

namespace talvane {

// An edit whose text is not selected when it takes the focus from the keyboard.
class NoAutoSelectEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace talvane
