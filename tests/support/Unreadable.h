#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs read while the file at path cannot be read but can still be seen, as a file of
// another user would be; root reads everything, so it reads as nobody then. The folder
// is left searchable for the time. False when the modes could not be set.
inline bool whileUnreadable(const QString &path, const std::function<void()> &read)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(path.left(path.lastIndexOf(QLatin1Char('/'))));
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0 || ::chmod(folder.constData(), info.st_mode | 0111) != 0
        || ::chmod(file.constData(), 0) != 0)
        return false;
    const bool root = ::geteuid() == 0;
    if (root)
        ::setfsuid(65534);
    read();
    if (root)
        ::setfsuid(0);
    return ::chmod(file.constData(), 0644) == 0 && ::chmod(folder.constData(), info.st_mode & 07777) == 0;
}
