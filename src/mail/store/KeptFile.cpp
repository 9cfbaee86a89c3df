/*
 * Guards a line file so it is not rewritten after a failed or partial read. read records in
 * m_notWhole why the file is not whole, and write refuses for as long as that reason stands.
 */
#include "mail/store/KeptFile.h"

#include "common/LineFile.h"

#include <QDir>

QString KeptFile::path() const
{
    return LineFile::resolve(m_path);
}

QStringList KeptFile::read(bool *ok)
{
    bool opened = false;
    bool truncated = false;
    const QStringList lines = LineFile::read(m_path, &opened, &truncated);
    // Each read replaces the earlier verdict, so a later full read lets write run again. A file
    // that is simply missing clears the reason, so write may create it.
    if (truncated)
        m_notWhole = LineFile::readInPartError(m_path);
    else if (!opened && LineFile::exists(m_path))
        m_notWhole = QStringLiteral("%1: could not be read; it is not rewritten, so that what it holds is not lost")
                         .arg(QDir::toNativeSeparators(path()));
    else
        m_notWhole.clear();
    if (ok)
        *ok = opened;
    return lines;
}

bool KeptFile::write(const QStringList &lines, QString *error) const
{
    if (!m_notWhole.isEmpty()) {
        if (error)
            *error = m_notWhole;
        return false;
    }
    return LineFile::write(m_path, lines, error);
}
