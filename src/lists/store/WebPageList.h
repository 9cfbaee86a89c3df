#pragma once

#include <QString>
#include <QStringList>

// One web page list: the three fields of its line in WebPageList.Ini and its pages.
struct WebPageList
{
    QString name;
    QString description;
    QString iconPath; // may be empty
    // Index of the list's icon among the store's icons; 0 when it has none.
    int imageIndex = 0;
    // The addresses in list order; the same page may be there twice.
    QStringList pages;
    // The line as read from WebPageList.Ini. It is written back as it was for as long as
    // the list is not edited, so fields the program does not use survive a rewrite.
    QString line;

    // name + " - " + description, as the Lists page shows the list.
    QString title() const;
};
