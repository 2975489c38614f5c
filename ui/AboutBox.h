#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFAbout;
}

// The About box: the program's name, version and notices. Created hidden at
// start-up and only shown and hidden afterwards, so it keeps its state.
class TFAbout : public QDialog {
    Q_OBJECT

public:
    explicit TFAbout(QWidget* parent = nullptr);
    ~TFAbout() override;

    void setVisible(bool visible) override;

public slots:
    // OK button (and Enter, OK being the default button): hides the box.
    void Button1Click();

private:
    // The controls, by the names of the window description (Button1, ...).
    std::unique_ptr<Ui::TFAbout> ui;
};

extern TFAbout* FAbout;
