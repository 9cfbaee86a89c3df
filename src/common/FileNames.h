#pragma once

#include <QString>

// File names that come from outside (page titles, mail attachments, zip members).
class FileNames
{
public:
    // name as a bare file name inside a folder: no "/" or "\", no "..", no control
    // characters; fallback when nothing usable is left.
    static QString bareName(const QString &name, const QString &fallback);
};
