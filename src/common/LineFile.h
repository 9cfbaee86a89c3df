#pragma once

#include <QString>
#include <QStringList>

// The one way the program reads and writes its line-oriented text files.
// Lines end in CR LF when written; CR LF or LF are accepted when read. Files are
// written in UTF-8 and read as UTF-8, or as Windows-1252 when the bytes are not
// valid UTF-8 (files brought over from the Windows program). File names are matched
// without regard to letter case, as the Windows file system does.
class LineFile
{
public:
    // The path of the file that exists under any letter case of path's file name,
    // or path itself when none does.
    static QString resolve(const QString &path);

    // True when a file exists at path under any letter case of its name.
    static bool exists(const QString &path);

    // All lines of the file. A missing or unreadable file gives no lines; *ok (when
    // given) tells whether the file could be opened and read.
    static QStringList read(const QString &path, bool *ok = nullptr);

    // Replaces the file atomically with lines, each followed by CR LF. On failure the
    // old file stays whole, false is returned and *error (when given) says why.
    static bool write(const QString &path, const QStringList &lines, QString *error = nullptr);
};
