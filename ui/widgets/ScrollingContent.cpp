#include "ScrollingContent.h"

#include <QFrame>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace talvane {

QScrollArea* ScrollContent(QWidget* holder) {
    if (holder == nullptr || holder->layout() == nullptr) return nullptr;
    auto* content = new QWidget;
    content->setObjectName(holder->objectName() + QStringLiteral("Content"));
    // Takes the holder's layout, and with it its controls.
    content->setLayout(holder->layout());
    auto* area = new QScrollArea;
    area->setObjectName(holder->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    // The focus goes to the controls, as it did without the area (a wizard gives it to a page's
    // first control that takes it); tabbing to a control out of sight scrolls it into view.
    area->setFocusPolicy(Qt::NoFocus);
    // The holder's own background shows through.
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    auto* fill = new QVBoxLayout(holder);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(area);
    return area;
}

}  // namespace talvane
