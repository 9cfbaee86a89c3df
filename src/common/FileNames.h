#pragma once

#include <QString>

// File names that come from outside (page titles, mail attachments, zip members).
class FileNames
{
public:
    // name as a bare file name inside a folder: no "/" or "\", no "..", no control
    // characters; fallback when nothing usable is left.
    static QString bareName(const QString &name, const QString &fallback);
    // A name a stranger gave a file (a mail attachment, a zip member): only its last
    // part, as a bare name, and one that no file system takes for anything else: no
    // drive letter, no device name (CON, NUL, COM1 ...), no trailing dots or blanks,
    // and short enough for any file system, its extension kept.
    static QString attachmentName(const QString &name, const QString &fallback);
};
