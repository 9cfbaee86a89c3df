#include "mail/store/SecretStore.h"

#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("Kavimo");

// A failure that means there is no secret store to ask, as opposed to no entry.
bool noStore(QKeychain::Error error)
{
    return error != QKeychain::NoError && error != QKeychain::EntryNotFound;
}

} // namespace

SecretStore::SecretStore(QObject *parent)
    : QObject(parent)
{
}

QString SecretStore::popKey(int accountId)
{
    return QStringLiteral("mail account %1 POP3").arg(accountId);
}

QString SecretStore::smtpKey(int accountId)
{
    return QStringLiteral("mail account %1 SMTP").arg(accountId);
}

void SecretStore::lost(const QString &reason)
{
    if (!m_available)
        return;
    m_available = false;
    emit unavailable(reason);
}

void SecretStore::read(const QString &key, std::function<void(const QString &, bool)> done)
{
    const auto known = m_memory.constFind(key);
    if (known != m_memory.constEnd() || !m_available) {
        const QString password = known != m_memory.constEnd() ? *known : QString();
        const bool found = known != m_memory.constEnd();
        QMetaObject::invokeMethod(this, [done = std::move(done), password, found] { done(password, found); },
                                  Qt::QueuedConnection);
        return;
    }
    // Jobs have no parent: a job deleted while the secret service works on it would be
    // called back after its end. Each deletes itself when done; the connection ends
    // with this store.
    auto *job = new QKeychain::ReadPasswordJob(Service);
    job->setKey(key);
    // The secret store is never replaced by a file.
    job->setInsecureFallback(false);
    connect(job, &QKeychain::Job::finished, this, [this, job, key, done = std::move(done)] {
        if (noStore(job->error()))
            lost(job->errorString());
        const bool found = job->error() == QKeychain::NoError;
        if (found)
            m_memory.insert(key, job->textData());
        done(found ? job->textData() : QString(), found);
    });
    job->start();
}

void SecretStore::write(const QString &key, const QString &password, std::function<void(bool)> done)
{
    m_memory.insert(key, password);
    if (!m_available) {
        if (done)
            QMetaObject::invokeMethod(this, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
        return;
    }
    auto *job = new QKeychain::WritePasswordJob(Service);
    job->setKey(key);
    job->setInsecureFallback(false);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, [this, job, done = std::move(done)] {
        if (noStore(job->error()))
            lost(job->errorString());
        if (done)
            done(job->error() == QKeychain::NoError);
    });
    job->start();
}

void SecretStore::remove(const QString &key)
{
    m_memory.remove(key);
    if (!m_available)
        return;
    auto *job = new QKeychain::DeletePasswordJob(Service);
    job->setKey(key);
    job->setInsecureFallback(false);
    job->start();
}
