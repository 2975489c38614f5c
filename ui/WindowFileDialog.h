#pragma once

#include <QFileDialog>
#include <QFileIconProvider>

// Icons and type names of a file dialog's entries taken from their names alone. Qt's own provider
// guesses a file's type from its first bytes (and the desktop theme's may do the same): reading a
// file such as /proc/kmsg or a device of /dev blocks, in the window's own thread, for good.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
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
// folder typed into it can freeze the window. No Q_OBJECT: moc wants QObject's line first among
// the bases, and the provider must come before the dialog.
class WindowFileDialog : private talvane::detail::DialogIconProvider, public QFileDialog {
public:
    WindowFileDialog(QWidget* parent, const QString& caption, const QString& path, const QString& filter = {});
};
