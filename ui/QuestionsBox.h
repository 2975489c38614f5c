#pragma once

#include <memory>

#include "InfoBox.h"

namespace Ui {
class TFhlpQR;
}

namespace talvane {

// The questions-and-answers box; being kept, it also keeps its scroll position and selection.
class TFhlpQR : public InfoBox {
    Q_OBJECT

public:
    explicit TFhlpQR(QWidget* parent = nullptr);
    ~TFhlpQR() override;

private:
    // The controls, by the names of the window description (Button1, ...).
    std::unique_ptr<Ui::TFhlpQR> ui_;
};

extern TFhlpQR* FhlpQR;

}  // namespace talvane
