#include "WindowFileDialog.h"

#include <QMimeDatabase>

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (!info.isFile()) return icon(info.isDir() ? Folder : File);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

WindowFileDialog::WindowFileDialog(QWidget* parent, const QString& caption, const QString& path, const QString& filter)
    : QFileDialog(parent, caption, path, filter) {
    // Qt's dialog is made when the native one is turned down: only then has it a model to give
    // the provider to.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setIconProvider(&nameOnlyIcons);
}
