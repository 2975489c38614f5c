#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace talvane {

// The whole label of the chosen row, in a small box of the main window centred on it, for a label
// the full-label panel shows cut: the code in the title, the label read-only, its text to select
// (mouse or keyboard) and copy; « Fermer », Enter or Échap closes it.
class FullLabelBox : public QDialog {
    Q_OBJECT

public:
    FullLabelBox(const QString& code, const QString& label, const QFont& font, QWidget* parent);

    QPlainTextEdit* Text() const { return text_; }

private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace talvane
