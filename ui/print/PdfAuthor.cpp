/*
 * Adds an author to a finished PDF by an incremental update: the existing bytes stay in place, and
 * a new copy of the information object, a one-entry cross-reference table and a trailer are
 * appended. That trailer points back to the earlier table, through which readers find the other
 * objects. DocumentAuthor takes a name from the user's account; WithAuthor accepts any name and
 * returns its input unchanged when a piece it relies on is not found.
 */
#include "PdfAuthor.h"

#include <pwd.h>
#include <unistd.h>

#include <QRegularExpression>

namespace talvane {

namespace {

// A PDF text string in hexadecimal, UTF-16BE after its byte-order mark: no byte of it needs
// escaping.
QByteArray HexTextString(const QString& text) {
    QByteArray utf16("\xFE\xFF", 2);
    // Each QChar is one UTF-16 unit, so surrogate pairs pass through in order; "é" alone gives
    // <FEFF00E9>.
    for (const QChar c : text) {
        utf16.append(static_cast<char>(c.unicode() >> 8));
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

// The number after `key` in the trailer, or -1.
long long TrailerNumber(const QByteArray& trailer, const char* key) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("/%1\\s+(\\d+)").arg(QLatin1String(key))).match(QString::fromLatin1(trailer));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

}  // namespace

QString DocumentAuthor() {
    const passwd* account = ::getpwuid(::getuid());
    if (account == nullptr) return {};
    // The account's comment field holds comma-separated parts, the full name first; the login name
    // stands in when that part is blank.
    const QString fullName = QString::fromLocal8Bit(account->pw_gecos != nullptr ? account->pw_gecos : "")
                                 .section(QLatin1Char(','), 0, 0)
                                 .trimmed();
    return fullName.isEmpty() ? QString::fromLocal8Bit(account->pw_name).trimmed() : fullName;
}

QByteArray WithAuthor(const QByteArray& pdf, const QString& author) {
    if (author.isEmpty()) return pdf;
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startAt = pdf.lastIndexOf("startxref");
    if (trailerAt < 0 || startAt < trailerAt) return pdf;
    const QByteArray trailer = pdf.mid(trailerAt, startAt - trailerAt);
    const long long size = TrailerNumber(trailer, "Size");
    const long long info = TrailerNumber(trailer, "Info");
    const long long root = TrailerNumber(trailer, "Root");
    const QRegularExpressionMatch previous =
        QRegularExpression(QStringLiteral("^startxref\\s+(\\d+)")).match(QString::fromLatin1(pdf.mid(startAt, 40)));
    if (size < 0 || info < 0 || root < 0 || !previous.hasMatch()) return pdf;

    // The information as Qt wrote it, its dictionary's last ">>" before the object's end.
    const QByteArray objectStart = '\n' + QByteArray::number(info) + " 0 obj\n<<";
    // The newline opening objectStart keeps object 3 from matching inside "13 0 obj".
    const qsizetype objectAt = pdf.lastIndexOf(objectStart);  // its latest definition
    const qsizetype endAt = objectAt < 0 ? -1 : pdf.indexOf("endobj", objectAt);
    const qsizetype closeAt = endAt < 0 ? -1 : pdf.lastIndexOf(">>", endAt);
    // A failed search above leaves closeAt at -1, so this one test catches them all.
    if (closeAt < objectAt + objectStart.size()) return pdf;
    const QByteArray entries = pdf.mid(objectAt + objectStart.size(), closeAt - objectAt - objectStart.size());
    if (entries.contains("/Author")) return pdf;

    QByteArray updated = pdf;
    if (!updated.endsWith('\n')) updated.append('\n');
    // Taken after the newline is added and before the object is, since the table needs the exact
    // byte offset.
    const qsizetype newObjectAt = updated.size();
    updated +=
        QByteArray::number(info) + " 0 obj\n<<" + entries + "/Author " + HexTextString(author) + "\n>>\nendobj\n";
    const qsizetype xrefAt = updated.size();
    // Table entries are exactly 20 bytes, hence the padding: offset 5120 is written 0000005120.
    updated += "xref\n" + QByteArray::number(info) + " 1\n" + QByteArray::number(newObjectAt).rightJustified(10, '0') +
               " 00000 n \n";
    // /Size stays the same because the object keeps its number.
    updated += "trailer\n<<\n/Size " + QByteArray::number(size) + "\n/Info " + QByteArray::number(info) +
               " 0 R\n/Root " + QByteArray::number(root) + " 0 R\n/Prev " + previous.captured(1).toLatin1() +
               "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return updated;
}

}  // namespace talvane
