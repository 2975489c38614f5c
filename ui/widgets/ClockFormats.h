#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

namespace talvane {

// The status bar's date (short format) and time (long format, without its time-zone name) in the
// user's locale. Without one (the C or POSIX locale, whose formats are English-like and read
// "14 Dec 2026") the clock speaks French, as the rest of the window does: "14/12/2026", "10:43:02".
QString ClockDate(const QLocale& userLocale, QDate date);
QString ClockTime(const QLocale& userLocale, QTime time);

}  // namespace talvane
