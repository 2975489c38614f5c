#pragma once

#include <QLineEdit>
#include <QValidator>

namespace talvane {

// Keeps a text within Windows-1252 and in upper case: letters are raised as they enter
// (é→É, œ→Œ; ß and µ have no capital there and stay), and characters the code page cannot hold
// are dropped, since they could never match a line of a base.
class UpperCaseValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

    // The text as it would enter the field; removed counts the characters dropped.
    static QString Normalize(const QString& input, int* pos = nullptr, int* removed = nullptr);

signals:
    // Some typed or pasted characters were refused.
    void Refused() const;
};

// The query edits: whatever is typed, pasted or set enters through UpperCaseValidator.
class UpperCaseEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit UpperCaseEdit(QWidget* parent = nullptr);
};

}  // namespace talvane
