/*
 * Turns the three groups into the content of a PDF document, building text and drawing nothing. It
 * reads the models through rowCount and Shown, so what the filter hides stays out, and it decodes
 * the Windows-1252 cells on the way.
 */
#include "ChangesDocument.h"

#include "ChangeListModel.h"
#include "ClockFormats.h"
#include "Cp1252Text.h"

namespace talvane {

namespace {

DocumentSection Group(const QString& name, const ChangeListModel& group) {
    DocumentSection section;
    section.heading = QStringLiteral("%1 : %2").arg(name).arg(group.rowCount());
    // Rows hidden by the filter show up as a gap between the two counts: 1 row on show out of 3
    // gives « 1 sur 3 », while 3 out of 3 gives « 3 » alone.
    if (static_cast<std::size_t>(group.rowCount()) != group.Total())
        section.heading += QStringLiteral(" sur %1").arg(group.Total());
    const bool relabelled = group.Kind() == ChangeListModel::Group::Relabelled;
    for (int row = 0; row < group.rowCount(); ++row) {
        const ChangeListModel::Row& shown = group.Shown(row);
        // The third member is the note; it stays empty for added and removed codes, whose newLabel
        // is not read.
        section.entries.push_back(
            {FromCp1252(shown.code), FromCp1252(shown.label),
             relabelled ? QStringLiteral("devient : %1").arg(FromCp1252(shown.newLabel)) : QString()});
    }
    return section;
}

}  // namespace

PdfDocumentContent ChangesDocument(const QString& oldBase, const QString& newBase, const QString& filter,
                                   const ChangeListModel& added, const ChangeListModel& removed,
                                   const ChangeListModel& relabelled, const QLocale& userLocale, QDate date) {
    PdfDocumentContent document;
    const QString what = QStringLiteral("changements de %1").arg(newBase);
    document.title = QStringLiteral("Talvane — %1").arg(what);
    document.heading << QStringLiteral("Ancienne base : %1").arg(oldBase)
                     << QStringLiteral("Nouvelle base : %1").arg(newBase);
    if (!filter.isEmpty()) document.heading << QStringLiteral("Filtre : %1").arg(filter);
    document.sections.push_back(Group(QStringLiteral("Nouveaux"), added));
    document.sections.push_back(Group(QStringLiteral("Supprimés"), removed));
    document.sections.push_back(Group(QStringLiteral("Libellés modifiés"), relabelled));
    // Both values go in with one arg call, so a % in the base's name is not taken for a place to
    // fill.
    document.footer = QStringLiteral("%1 — %2").arg(ClockDate(userLocale, date), what);
    return document;
}

}  // namespace talvane
