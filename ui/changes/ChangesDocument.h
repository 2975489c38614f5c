#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include "PdfDocument.h"

namespace talvane {

class ChangeListModel;

// The changes on show as the PDF document gives them, in the printed list's order
// (BuildChangesReport), the bases' Windows-1252 codes and labels as text:
//
//   title     « Talvane — changements de CIM97.CSV » (the new base)
//   heading   « Ancienne base : … », « Nouvelle base : … », « Filtre : … » when there is one
//   sections  « Nouveaux : 2 », « Supprimés : 1 », « Libellés modifiés : 1 sur 3 » (the rows on
//             show out of all when the filter hides some), each row its code and label, a
//             relabelled code's new label as the note « devient : … »
//   footer    the date as the status bar writes it (ClockDate), « — » and the title's words
PdfDocumentContent ChangesDocument(const QString& oldBase, const QString& newBase, const QString& filter,
                                   const ChangeListModel& added, const ChangeListModel& removed,
                                   const ChangeListModel& relabelled, const QLocale& userLocale, QDate date);

}  // namespace talvane
