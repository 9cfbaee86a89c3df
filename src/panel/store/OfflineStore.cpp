#include "panel/store/OfflineStore.h"

#include <QDir>

OfflineStore::OfflineStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
}

void OfflineStore::load()
{
    const QDir dir(m_folder);
    const QStringList names = dir.entryList(
        {QStringLiteral("*.Htm"), QStringLiteral("*.Html"), QStringLiteral("*.mht"), QStringLiteral("*.txt")},
        QDir::Files, QDir::Name | QDir::IgnoreCase);
    m_pages.clear();
    for (const QString &name : names)
        m_pages << dir.filePath(name);
    emit reset();
}

void OfflineStore::add(const QString &path)
{
    m_pages << path;
    emit pageAdded(path);
}
