#pragma once

#include "database/store/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// Another program holding FileCnfg.db for itself: an exclusive transaction on a
// connection of its own, with a row written, until release() or the end of the scope.
class DatabaseLock
{
public:
    explicit DatabaseLock(const QString &path, const QString &connectionName = QStringLiteral("other program"))
        : m_name(connectionName)
    {
        m_db = Database::connect(path, m_name, false, 0, &m_error);
        QSqlQuery lock(m_db);
        m_held = m_db.isOpen() && lock.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"))
            && lock.exec(QStringLiteral("BEGIN EXCLUSIVE"))
            && lock.exec(QStringLiteral("INSERT INTO Thumbnails (PictureName) VALUES ('theirs')"));
        if (!m_held && m_error.isEmpty())
            m_error = lock.lastError().text();
    }
    ~DatabaseLock() { release(); }
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    bool held() const { return m_held; }
    QString error() const { return m_error; }

    // Commits the row and lets go of the file.
    bool release()
    {
        if (!m_db.isValid())
            return true;
        const bool committed = !m_held || m_db.commit();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        m_held = false;
        return committed;
    }

private:
    QString m_name;
    QSqlDatabase m_db;
    QString m_error;
    bool m_held = false;
};
