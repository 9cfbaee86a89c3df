#pragma once

#include <QString>
#include <QStringList>

// A line file that its owner reads whole and later rewrites whole from what it read.
// When the file was there but could not be read, or was read only in part (larger than
// LineFile's size limit), it is not rewritten: the lines that were not read would be
// lost.
class KeptFile
{
public:
    explicit KeptFile(const QString &path = QString()) : m_path(path) {}

    // The file, under whichever letter case it exists.
    QString path() const;
    // The lines of the file; *ok (when given) is false when it is missing or cannot be
    // read.
    QStringList read(bool *ok = nullptr);
    // Replaces the file atomically with lines; false (old file kept) when it could not,
    // or when the last read() did not take it whole, and *error (when given) says why.
    bool write(const QStringList &lines, QString *error = nullptr) const;
    // The same for the file at path, which is refused only when it is this file.
    bool writeTo(const QString &path, const QStringList &lines, QString *error = nullptr) const;

    // Why the file may not be rewritten, naming it: it was read only in part, or could
    // not be read. Empty when it may.
    QString notWhole() const { return m_notWhole; }
    // True when the last read() took only the part of the file within the size limit.
    bool readInPart() const { return m_readInPart; }

private:
    QString m_path;
    QString m_notWhole;
    bool m_readInPart = false;
};
