#include "mail/MailReceiver.h"

#include "common/Prompter.h"
#include "mail/CertificateTrust.h"
#include "mail/store/AccountStore.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"

#include <utility>

namespace {

const QString NoConnection = QStringLiteral("Unable to Connect to POP3 Server. Please Check Account Configuration");
const QString NoPassword = QStringLiteral("No password was given.");

} // namespace

MailReceiver::MailReceiver(MailServices &mail, Prompter &prompter, const MailWorker::Folders &folders, QObject *parent)
    : QObject(parent)
    , m_mail(mail)
    , m_prompter(prompter)
{
    m_worker = new MailWorker(m_mail.net, folders);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &MailWorker::connected, this, &MailReceiver::headersConnected);
    connect(m_worker, &MailWorker::headersArrived, this, &MailReceiver::headersReceived);
    connect(m_worker, &MailWorker::headersDone, this, &MailReceiver::headersDone);
    connect(m_worker, &MailWorker::certificateRefused, this, [this](int ticket, const QByteArray &certificate) {
        if (ticket == m_loadTicket)
            m_refusedCertificate = certificate;
    });
    connect(m_worker, &MailWorker::retrieved, this, [this](int ticket, const ShownMessage &shown) {
        if (ticket != m_showTicket)
            return;
        m_showTicket = 0;
        emit retrieved(shown);
    });
    connect(m_worker, &MailWorker::retrieveFailed, this, [this](int ticket, const QString &problem) {
        if (ticket != m_showTicket)
            return;
        m_showTicket = 0;
        emit retrieveFailed(problem);
    });
    connect(m_worker, &MailWorker::removed, this, [this](int ticket, bool ok, const QString &problem) {
        if (ticket != m_removeTicket)
            return;
        m_removeTicket = 0;
        emit removed(ok, problem);
    });
    m_handOut.setSingleShot(true);
    m_handOut.setInterval(0);
    connect(&m_handOut, &QTimer::timeout, this, &MailReceiver::handOut);
    m_thread.start();
}

MailReceiver::~MailReceiver()
{
    // Whatever the worker waits for stops; then its session ends before the thread.
    m_worker->cancel();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->endSession(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void MailReceiver::request(std::function<void(MailWorker *)> call)
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, call = std::move(call)] { call(worker); });
}

void MailReceiver::withPassword(const MailAccount &account, std::function<void(const CurrentAccount &)> work)
{
    m_inUse.load(account);
    const int ticket = m_ticket;
    m_mail.secrets.read(SecretStore::popKey(account.ID), [this, account, ticket, work = std::move(work)](
                                                             const QString &password, bool found) {
        if (ticket != m_ticket)
            return;
        QString known = password;
        if (!found) {
            // Asked for, and kept in memory for the run only.
            known = m_prompter.password(QStringLiteral("The password of %1 on %2:")
                                            .arg(account.POPServerUser, account.POPServerName));
            if (!known.isEmpty())
                m_mail.secrets.remember(SecretStore::popKey(account.ID), known);
        }
        CurrentAccount withPassword;
        withPassword.load(account);
        withPassword.POP3Password = known;
        work(withPassword);
    });
}

void MailReceiver::load(const QList<MailAccount> &accounts)
{
    m_pending = accounts;
    m_loading = true;
    m_cancelled = false;
    m_haveHeader = false;
    m_loadTicket = ++m_ticket;
    nextAccount();
}

void MailReceiver::nextAccount()
{
    if (m_pending.isEmpty() || m_cancelled) {
        m_loading = false;
        emit loadFinished();
        return;
    }
    const MailAccount account = m_pending.takeFirst();
    emit accountStarted(account.ID, account.AccountName + QLatin1String(" - ") + account.POPServerUser);
    m_messageCount = 0;
    m_received = 0;
    m_connected = false;
    emit progress(QStringLiteral("Connecting to %1").arg(account.POPServerName), 0, 0);
    withPassword(account, [this](const CurrentAccount &withPassword) {
        if (withPassword.POP3Password.isEmpty()) {
            headersDone(m_loadTicket, false, NoPassword);
            return;
        }
        m_loadAccount = withPassword;
        const int ticket = m_loadTicket;
        const Pop3Server server = withPassword.pop3();
        request([ticket, server](MailWorker *worker) { worker->loadHeaders(ticket, server); });
    });
}

void MailReceiver::headersConnected(int ticket, int count)
{
    if (ticket != m_loadTicket)
        return;
    m_messageCount = count;
    m_connected = true;
    emit progress(QStringLiteral("Loading 0 of %L1 headers").arg(count), 0, count);
}

void MailReceiver::headersReceived(int ticket, const QList<MailHeaderEntry> &headers)
{
    if (ticket != m_loadTicket || headers.isEmpty())
        return;
    m_queue.append({m_loadAccount.ID, headers});
    if (!m_handOut.isActive())
        m_handOut.start();
}

void MailReceiver::handOut()
{
    if (!m_queue.isEmpty()) {
        const Queued batch = m_queue.takeFirst();
        m_received += int(batch.headers.size());
        m_lastHeader = batch.headers.constLast();
        m_haveHeader = true;
        emit headersArrived(batch.accountId, batch.headers);
        emit progress(QStringLiteral("Loading %L1 of %L2 headers").arg(m_received).arg(m_messageCount), m_received,
                      m_messageCount);
    }
    if (!m_queue.isEmpty()) {
        m_handOut.start();
    } else if (m_doneWaiting) {
        m_doneWaiting = false;
        accountDone(m_doneOk, std::exchange(m_doneProblem, QString()));
    }
}

void MailReceiver::headersDone(int ticket, bool ok, const QString &problem)
{
    if (ticket != m_loadTicket)
        return;
    if (!m_queue.isEmpty()) {
        // What arrived is handed out first.
        m_doneWaiting = true;
        m_doneOk = ok;
        m_doneProblem = problem;
        return;
    }
    accountDone(ok, problem);
}

void MailReceiver::accountDone(bool ok, const QString &problem)
{
    // A certificate the user now trusts: the same account is connected to again.
    const QByteArray refused = std::exchange(m_refusedCertificate, QByteArray());
    if (!ok && !refused.isEmpty() && !m_cancelled
        && CertificateTrust::ask(m_prompter, m_mail.accounts, m_loadAccount, AccountStore::Server::Pop3, problem,
                                 refused)) {
        if (m_inUse.ID == m_loadAccount.ID)
            m_inUse.POP3Certificate = m_loadAccount.POP3Certificate;
        const int ticket = m_loadTicket;
        const Pop3Server server = m_loadAccount.pop3();
        request([ticket, server](MailWorker *worker) { worker->loadHeaders(ticket, server); });
        return;
    }
    if (!ok && !m_cancelled) {
        // A server that took the connection and then went silent is not a set-up fault.
        const QString what = m_connected ? QStringLiteral("The POP3 server %1 stopped answering after %L2 of %L3 headers.")
                                               .arg(m_inUse.POP3Server)
                                               .arg(m_received)
                                               .arg(m_messageCount)
                                         : NoConnection;
        m_prompter.information(what + QLatin1String("\n\n") + problem);
    }
    if (!ok && m_received == 0)
        m_messageCount = 0;
    if (m_haveHeader)
        emit lastHeader(m_lastHeader);
    nextAccount();
}

void MailReceiver::retrieve(const MailAccount &account, const QByteArray &uidl, int number)
{
    m_showTicket = ++m_ticket;
    withPassword(account, [this, uidl, number](const CurrentAccount &withPassword) {
        const int ticket = m_showTicket;
        if (withPassword.POP3Password.isEmpty()) {
            m_showTicket = 0;
            emit retrieveFailed(NoPassword);
            return;
        }
        const Pop3Server server = withPassword.pop3();
        request([ticket, server, uidl, number](MailWorker *worker) { worker->retrieve(ticket, server, uidl, number); });
    });
}

void MailReceiver::remove(const MailAccount &account, const QByteArray &uidl)
{
    m_removeTicket = ++m_ticket;
    withPassword(account, [this, uidl](const CurrentAccount &withPassword) {
        const int ticket = m_removeTicket;
        if (withPassword.POP3Password.isEmpty()) {
            m_removeTicket = 0;
            emit removed(false, NoPassword);
            return;
        }
        const Pop3Server server = withPassword.pop3();
        request([ticket, server, uidl](MailWorker *worker) { worker->remove(ticket, server, uidl); });
    });
}

void MailReceiver::cancel()
{
    m_cancelled = true;
    m_pending.clear();
    m_worker->cancel();
}

void MailReceiver::stop()
{
    // A load or retrieval in progress stops; the session ends with QUIT, which commits
    // nothing, since every deletion was committed as it was made.
    m_worker->cancel();
    ++m_ticket;
}

void MailReceiver::endSession()
{
    request([](MailWorker *worker) { worker->endSession(); });
}
