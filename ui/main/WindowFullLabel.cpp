// The result page's full-label panel, RTextLong: its text stays inside its box (HighlightLabel
// fits it, short of the controls over the box), and the whole label is one step away: the
// panel's tooltip, Alt+L on the result page, a double-click on the panel (FullLabelBox).

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>

#include <functional>
#include <utility>

#include "FullLabelBox.h"
#include "MainWindow.h"
#include "ui_MainWindow.h"

namespace talvane {

namespace {

// Runs `run` on a left double-click on the watched control (or on one of its children that
// leave the click to it, such as the category line's labels).
class DoubleClick : public QObject {
public:
    DoubleClick(QWidget* watched, std::function<void()> run) : QObject(watched), run_(std::move(run)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return QObject::eventFilter(watched, event);
        run_();
        return true;
    }

private:
    std::function<void()> run_;
};

}  // namespace

void TForm1::SetupFullLabel() {
    idleFullLabel_ = ui_->RTextLong->text();
    ui_->RTextLong->KeepClearOf({ui_->Image9, ui_->Label1, ui_->Grid1, AccentHint});
    // A shortcut of the window rather than an access key: no control carries it, and it is on
    // only while the result page is in front (see WireHandlers).
    wholeLabelKey_ = new QAction(QStringLiteral("Voir le libellé entier"), this);
    wholeLabelKey_->setObjectName(QStringLiteral("WholeLabelKey"));
    wholeLabelKey_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_L));
    wholeLabelKey_->setShortcutContext(Qt::WindowShortcut);
    wholeLabelKey_->setEnabled(false);
    addAction(wholeLabelKey_);
    connect(wholeLabelKey_, &QAction::triggered, this, &TForm1::ShowWholeLabel);
    new DoubleClick(ui_->RTextLong, [this] { ShowWholeLabel(); });
}

void TForm1::ShowFullLabel(const QString& label) {
    ui_->RTextLong->setText(label);
    // Rich text, so that the tooltip wraps a long label instead of running off the screen.
    ui_->RTextLong->setToolTip(
        label.isEmpty() || label == idleFullLabel_
            ? QString()
            : QStringLiteral("<p>%1</p><p><i>Alt+L ou double-clic : le libellé entier dans une fenêtre, pour le "
                             "lire ou le copier</i></p>")
                  .arg(label.toHtmlEscaped()));
    ui_->RTextLong->repaint();
}

void TForm1::ShowWholeLabel() {
    const QString label = ui_->RTextLong->text();
    if (label.isEmpty() || label == idleFullLabel_) {
        ShowHint(QStringLiteral("Aucun libellé à montrer : cliquez d'abord sur une ligne de la grille."));
        return;
    }
    FullLabelBox box(ui_->CCode->text(), label, ui_->RTextLong->font(), this);
    box.exec();
}

}  // namespace talvane
