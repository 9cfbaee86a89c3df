#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Dates and times as the desktop's locale writes them: the short date, the long time
// (without a time zone name) and the two together as the default date-time form.
class LocaleText
{
public:
    static QString shortDate(const QDate &date);
    static QString longTime(const QTime &time);
    static QString dateTime(const QDateTime &dateTime);
};
