#pragma once

#include "InfoBox.h"

namespace Ui {
class TFAbout;
}

namespace talvane {

// The About box: the program's name, version and notices.
class TFAbout : public FormBox<Ui::TFAbout> {
    Q_OBJECT

public:
    explicit TFAbout(QWidget* parent = nullptr);
    ~TFAbout() override;
};

extern TFAbout* FAbout;

}  // namespace talvane
