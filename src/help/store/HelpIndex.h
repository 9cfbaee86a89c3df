#pragma once

#include <QString>
#include <QStringList>

// The help pages: the index of topics the help window lists, each with its page, and
// how a page name is found in the Help folder.
class HelpIndex
{
public:
    // The table of contents, which every missing page falls back to.
    static const QString ContentsPage;

    // The topics in the order the index lists them.
    static int count();
    static QString topic(int entry);
    // The page file of a topic.
    static QString page(int entry);
    static QStringList topics();

    // The entry the search box selects for typed: the first topic whose name begins
    // with it, in any letter case (an empty text selects the first); when no name does,
    // the first topic with a word (of letters and digits) that begins with it; -1 when none has.
    static int find(const QString &typed);

    // The file of the page called name in helpFolder, its name matched in any letter
    // case, as the Windows file system matches it. Backslashes count as slashes; a name
    // that climbs out of the folder or is a full path is looked for inside the folder
    // all the same, so nothing outside it is ever given. Empty when there is no such
    // file.
    static QString resolvePage(const QString &helpFolder, const QString &name);
};
