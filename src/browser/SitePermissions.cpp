/*
 * Keeps the user's permission answers in memory, one per site and permission, under a text key
 * made of both. answer looks that key up, and keep overwrites any earlier answer under it and then
 * announces it.
 */
#include "browser/SitePermissions.h"

#include <QUrl>

SitePermissions::SitePermissions(QObject *parent)
    : QObject(parent)
{
}

QString SitePermissions::key(const QUrl &site, Permission permission)
{
    // A site is its scheme, host and port; the engine names it so already.
    const QString origin = site.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery
                                         | QUrl::RemoveFragment).toString();
    return QString::number(int(permission)) + QLatin1Char(' ') + origin;
}

std::optional<bool> SitePermissions::answer(const QUrl &site, Permission permission) const
{
    const auto found = m_answers.constFind(key(site, permission));
    if (found == m_answers.constEnd())
        return std::nullopt;
    return *found;
}

void SitePermissions::keep(const QUrl &site, Permission permission, bool allow)
{
    m_answers.insert(key(site, permission), allow);
    emit kept(site, permission, allow);
}
