#include "common/LocaleText.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString longTimeFormat()
{
    // The locale's long form names the time zone ("t"); the history and the clock
    // never showed one, so it is left out together with the blank before it.
    static const QString format = [] {
        QString f = QLocale::system().timeFormat(QLocale::LongFormat);
        f.remove(QRegularExpression(QStringLiteral("\\s*t+")));
        return f.trimmed();
    }();
    return format;
}

} // namespace

QString LocaleText::shortDate(const QDate &date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString LocaleText::longTime(const QTime &time)
{
    return QLocale::system().toString(time, longTimeFormat());
}

QString LocaleText::dateTime(const QDateTime &dateTime)
{
    return shortDate(dateTime.date()) + QLatin1Char(' ') + longTime(dateTime.time());
}
