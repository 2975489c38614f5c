#pragma once

#include <QDialog>

#include "ui_Unit3.h"

// The questions-and-answers box. Created hidden at start-up and only shown and
// hidden afterwards, so it keeps its state (scroll position, selection).
class TFhlpQR : public QDialog, public Ui::TFhlpQR {
    Q_OBJECT

public:
    explicit TFhlpQR(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

public slots:
    // OK button (and Enter, OK being the default button): hides the box.
    void Button1Click();
};

extern TFhlpQR* FhlpQR;
