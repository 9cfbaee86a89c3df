#include "common/KeptFile.h"

#include "common/LineFile.h"

#include <QDir>

QString KeptFile::path() const
{
    return LineFile::resolve(m_path);
}

QStringList KeptFile::read(bool *ok)
{
    bool opened = false;
    const QStringList lines = LineFile::read(m_path, &opened, &m_readInPart);
    if (m_readInPart)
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
    return writeTo(m_path, lines, error);
}

bool KeptFile::writeTo(const QString &path, const QStringList &lines, QString *error) const
{
    if (!m_notWhole.isEmpty() && (path == m_path || LineFile::sameFile(path, m_path))) {
        if (error)
            *error = m_notWhole;
        return false;
    }
    return LineFile::write(path, lines, error);
}
