/*
 * Builds the whole box in its constructor, from the texts and font passed in; the widgets are
 * children of the dialog, which deletes them with itself.
 */
#include "FullLabelBox.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "BoxSupport.h"

namespace talvane {

FullLabelBox::FullLabelBox(const QString& code, const QString& label, const QFont& font, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FullLabelBox"));
    // A code of spaces alone counts as none: " S720 " gives "Libellé complet de S720", "  " just
    // "Libellé complet".
    setWindowTitle(code.trimmed().isEmpty() ? QStringLiteral("Libellé complet")
                                            : QStringLiteral("Libellé complet de %1").arg(code.trimmed()));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("FullLabelText"));
    text_->setAccessibleName(QStringLiteral("Libellé complet"));
    text_->setFont(font);
    text_->setPlainText(label);
    text_->setReadOnly(true);
    // Must follow setReadOnly, which resets these flags; the other way round, keyboard selection
    // would be lost.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("FullLabelClose"));
    close->setText(QStringLiteral("&Fermer"));
    close->setDefault(true);
    // Close has the reject role, so a click arrives here as rejected, not accepted; Escape reaches
    // reject through QDialog itself.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    // Room for a long label (five or six lines at the panel's font) without a scroll bar.
    resize(480, 200);
    // Comes after resize, so that the box is placed with its final size.
    CentreOnParent(this);
    // With the focus in the text, selection and copy keys work as soon as the box opens.
    text_->setFocus();
}

}  // namespace talvane
