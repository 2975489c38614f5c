#pragma once

#include <QDialog>

#include "ui_Unit2.h"

// The About box: the program's name, version and notices. Created hidden at
// start-up and only shown and hidden afterwards, so it keeps its state.
class TFAbout : public QDialog, public Ui::TFAbout {
    Q_OBJECT

public:
    explicit TFAbout(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

public slots:
    // OK button (and Enter, OK being the default button): hides the box.
    void Button1Click();
};

extern TFAbout* FAbout;
