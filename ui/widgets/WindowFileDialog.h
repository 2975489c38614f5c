#pragma once

#include <QFileDialog>
#include <QFileIconProvider>

// Icons and type names of a file dialog's entries taken from their names alone. Qt's own provider
// guesses a file's type from its first bytes, and so does the GNOME theme's icon look-up: reading
// a file such as /proc/kmsg blocks for good, and it happens in the window's own thread.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

namespace talvane::detail {
// Built before the dialog and destroyed after it: the dialog's file-system model uses the provider
// until its very end.
struct DialogIconProvider {
    NameOnlyIconProvider nameOnlyIcons;
};
}  // namespace talvane::detail

// Every file dialog of the main window: Qt's own dialog (in French like the rest of the window,
// whatever the desktop), whose listing and completion never read a file's content, so that no
// folder typed into it can freeze the window. No Q_OBJECT: moc needs the QObject base listed
// first, and the provider must be built before the dialog.
class WindowFileDialog : private talvane::detail::DialogIconProvider, public QFileDialog {
public:
    WindowFileDialog(QWidget* parent, const QString& caption, const QString& path, const QString& filter = {});
};
