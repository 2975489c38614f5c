#pragma once

#include <QByteArray>
#include <QString>

namespace talvane {

// Who a document's PDF names as its author: the account's full name (its first GECOS field),
// else its login name; empty when the system knows neither.
QString DocumentAuthor();

// The PDF with `author` in its document information. Qt's PDF writer sets no author: the
// information is written again, author included, as an update appended to the file, the PDF's
// own way of changing an object, which leaves every byte Qt wrote where it was. A PDF whose
// trailer does not read as Qt writes it, or an empty author, comes back unchanged.
QByteArray WithAuthor(const QByteArray& pdf, const QString& author);

}  // namespace talvane
