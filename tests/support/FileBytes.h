#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes, as a test writes and checks them, byte for byte as another program
// would leave them.

// False when the file could not be written whole.
[[nodiscard]] inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be read gives "<cannot read PATH: REASON>": a comparison with any
// content fails and shows why, where an empty result would pass for an empty file.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toUtf8() + ": " + file.errorString().toUtf8() + '>';
    return file.readAll();
}
