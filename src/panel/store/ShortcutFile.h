#pragma once

#include <QString>
#include <QStringList>

// Internet shortcut files (.Url), the favorites of the Favorites folder. The program
// writes four lines:
//   [Default]
//   BASEURL=<address>
//   [InternetShortcut]
//   URL=<address>
// and reads the address from the last line that starts with "URL" and holds a "=".
class ShortcutFile
{
public:
    // The extension of a favorite's file.
    static const QString Extension;

    // For a file whose extension is ".url" in any case, sets URL to the address the file
    // holds (empty when it holds none or cannot be read) and returns true. For any other
    // file it returns false and leaves URL as it was.
    static bool ReadShortcutURL(const QString &FileName, QString &URL);

    // The four lines of a shortcut to address.
    static QStringList lines(const QString &address);
    // Writes a shortcut to address at path, replacing the file of that name in any
    // letter case. False when it could not; *error (when given) says why.
    static bool write(const QString &path, const QString &address, QString *error = nullptr);

    // The name a favorite of a page gets: its title; for a page without a title of its
    // own (none, or its address as title), the host of its address. Made a bare file
    // name that, with the extension, fits the file system's limit.
    static QString favoriteName(const QString &title, const QString &address);
};
