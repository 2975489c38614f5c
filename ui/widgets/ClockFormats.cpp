#include "ClockFormats.h"

namespace talvane {

namespace {

QLocale ClockLocale(const QLocale& userLocale) {
    return userLocale.language() == QLocale::C ? QLocale(QLocale::French, QLocale::France) : userLocale;
}

// The long time format without its time-zone name: the clock panel shows the time alone.
QString LongTimeFormat(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar ch : format) {
        if (ch == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t')) continue;
        out += ch;
    }
    return out.trimmed();
}

}  // namespace

QString ClockDate(const QLocale& userLocale, QDate date) {
    return ClockLocale(userLocale).toString(date, QLocale::ShortFormat);
}

QString ClockTime(const QLocale& userLocale, QTime time) {
    const QLocale locale = ClockLocale(userLocale);
    return locale.toString(time, LongTimeFormat(locale));
}

}  // namespace talvane
