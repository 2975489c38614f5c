#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFhlpQR;
}

// The questions-and-answers box. Created hidden at start-up and only shown and
// hidden afterwards, so it keeps its state (scroll position, selection).
class TFhlpQR : public QDialog {
    Q_OBJECT

public:
    explicit TFhlpQR(QWidget* parent = nullptr);
    ~TFhlpQR() override;

    void setVisible(bool visible) override;

public slots:
    // OK button (and Enter, OK being the default button): hides the box.
    void Button1Click();

private:
    // The controls, by the names of the window description (Button1, ...).
    std::unique_ptr<Ui::TFhlpQR> ui;
};

extern TFhlpQR* FhlpQR;
