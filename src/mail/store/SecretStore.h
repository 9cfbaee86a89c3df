#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

// Mail passwords, kept in the desktop's secret store (Secret Service, through
// QtKeychain), never in a file. Where no secret store answers, passwords live in
// memory for the run only, and unavailable() says so once.
class SecretStore : public QObject
{
    Q_OBJECT

public:
    explicit SecretStore(QObject *parent = nullptr);

    // The keys of an account's two passwords.
    static QString popKey(int accountId);
    static QString smtpKey(int accountId);

    // Reads the password under key; done(password, found) runs later on this thread.
    void read(const QString &key, std::function<void(const QString &password, bool found)> done);
    // Keeps password under key; done(stored) says whether the secret store took it
    // (otherwise it is kept in memory for the run).
    void write(const QString &key, const QString &password, std::function<void(bool stored)> done = {});
    void remove(const QString &key);
    // Keeps password under key in memory for the run only.
    void remember(const QString &key, const QString &password) { m_memory.insert(key, password); }

    // False once the secret store failed to answer.
    bool available() const { return m_available; }

signals:
    // Why passwords cannot be kept; told once a run.
    void unavailable(const QString &reason);

private:
    void lost(const QString &reason);

    QHash<QString, QString> m_memory; // this run's passwords, read or written
    bool m_available = true;
};
