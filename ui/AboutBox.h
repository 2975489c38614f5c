#pragma once

#include <memory>

#include "InfoBox.h"

namespace Ui {
class TFAbout;
}

namespace talvane {

// The About box: the program's name, version and notices.
class TFAbout : public InfoBox {
    Q_OBJECT

public:
    explicit TFAbout(QWidget* parent = nullptr);
    ~TFAbout() override;

private:
    // The controls, by the names of the window description (Button1, ...).
    std::unique_ptr<Ui::TFAbout> ui_;
};

extern TFAbout* FAbout;

}  // namespace talvane
