#pragma once

#include <QAbstractItemModel>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "FileBytes.h"

// The list files of a program folder, as the tests of the list windows write and read them.
namespace ListFiles {

// Writes WebPageList.Ini and WebPageListDtl.Ini into folder.
inline bool write(const QString &folder, const QByteArray &lists, const QByteArray &details)
{
    return writeBytes(folder + QLatin1String("/WebPageList.Ini"), lists)
        && writeBytes(folder + QLatin1String("/WebPageListDtl.Ini"), details);
}

// The texts of a model's rows, in order.
inline QStringList rowsOf(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row, 0).data().toString();
    return rows;
}

// News with three pages, Sport without pages, Dash-Board with one page.
const QByteArray Lists = "News|@|Daily papers|@||@|\r\n"
                         "Sport|@|Scores|@||@|\r\n"
                         "Dash-Board|@|Gauges|@||@|\r\n";
const QByteArray Details = "News|@|http://news.example/\r\n"
                           "News|@|http://paper.example/\r\n"
                           "News|@|http://third.example/\r\n"
                           "Dash-Board|@|http://gauges.example/\r\n";

} // namespace ListFiles
