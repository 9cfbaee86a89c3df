#pragma once

#include "browser/BrowserControl.h"

#include <QHash>
#include <QObject>
#include <optional>

class QUrl;

// The user's answers to pages asking to use something (notifications, location, camera
// ...), by site and permission. They are kept until the program ends, never on disk.
class SitePermissions : public QObject
{
    Q_OBJECT

public:
    using Permission = BrowserControl::Permission;

    explicit SitePermissions(QObject *parent = nullptr);

    // The answer given for site and permission: allowed (true) or denied; none when the
    // user was not asked yet.
    std::optional<bool> answer(const QUrl &site, Permission permission) const;
    // Keeps the user's answer and tells whoever waits for it.
    void keep(const QUrl &site, Permission permission, bool allow);

signals:
    // The user answered for site and permission.
    void kept(const QUrl &site, BrowserControl::Permission permission, bool allow);

private:
    static QString key(const QUrl &site, Permission permission);

    QHash<QString, bool> m_answers;
};
