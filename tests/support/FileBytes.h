#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes, as a test writes and checks them.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// "<unreadable>" when the file cannot be read, so that it differs from any content.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
