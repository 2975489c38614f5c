#pragma once

#include "InfoBox.h"

namespace Ui {
class TFhlpQR;
}

namespace talvane {

// The questions-and-answers box; being kept, it also keeps its scroll position and selection.
class TFhlpQR : public FormBox<Ui::TFhlpQR> {
    Q_OBJECT

public:
    explicit TFhlpQR(QWidget* parent = nullptr);
    ~TFhlpQR() override;
};

extern TFhlpQR* FhlpQR;

}  // namespace talvane
