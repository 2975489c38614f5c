#pragma once

class QLineEdit;
class QWidget;

namespace talvane {

// From now on `edit` is as wide as its whole text needs, never narrower than its present width,
// whether the text is set by the program or typed; `beside`, the control just right of it, keeps
// its present distance to the edit's right edge.
void WidenToText(QLineEdit* edit, QWidget* beside);

}  // namespace talvane
