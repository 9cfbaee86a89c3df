#pragma once

#include <QString>
#include <QStringList>

// A line file that its owner reads whole and later rewrites whole from what it read.
// When the file was there but could not be read, or was read only in part, it is not
// rewritten: the lines that were not read would be lost.
class KeptFile
{
public:
    explicit KeptFile(const QString &path) : m_path(path) {}

    QString path() const;
    // The lines of the file; *ok (when given) is false when it is missing or cannot be
    // read.
    QStringList read(bool *ok = nullptr);
    // Replaces the file atomically with lines; false (old file kept) when it could not,
    // and *error (when given) says why.
    bool write(const QStringList &lines, QString *error = nullptr) const;

private:
    QString m_path;
    QString m_notWhole; // why the file may not be rewritten; empty when it may
};
