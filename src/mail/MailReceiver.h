#pragma once

#include "mail/store/CurrentAccount.h"
#include "mail/store/MailWorker.h"

#include <QList>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <functional>

class MailServices;
class Prompter;

// The receiving side of the mail window, without its widgets: a POP3 worker on a
// thread of its own, the loop over the accounts that lists their headers, and the
// retrieval and deletion of single messages. Each request carries the account it is
// for, with the password read from the secret store or asked for. Answers are tagged
// with tickets, so that one that comes after the window moved on is dropped. Headers
// go out a batch at a time, at most one batch per turn of the event loop, however
// fast the server sends them.
class MailReceiver : public QObject
{
    Q_OBJECT

public:
    MailReceiver(MailServices &mail, Prompter &prompter, const MailWorker::Folders &folders, QObject *parent = nullptr);
    ~MailReceiver() override;

    // The account the last request was for, with the certificates trusted since: the
    // account the window sends from.
    const CurrentAccount &accountInUse() const { return m_inUse; }
    CurrentAccount &accountInUse() { return m_inUse; }

    bool loading() const { return m_loading; }
    // The messages the server of the account loading holds.
    int messageCount() const { return m_messageCount; }
    bool removing() const { return m_removeTicket != 0; }
    bool retrieving() const { return m_showTicket != 0; }

    // Lists the headers of each account in turn.
    void load(const QList<MailAccount> &accounts);
    // Retrieves the message with that unique id (or number) from account's server.
    void retrieve(const MailAccount &account, const QByteArray &uidl, int number);
    // A retrieval under way no longer matters.
    void forgetRetrieval() { m_showTicket = 0; }
    // Deletes the message with that unique id on account's server.
    void remove(const MailAccount &account, const QByteArray &uidl);
    // Stops what the worker waits for and the accounts not loaded yet.
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // The window closes: whatever is under way is stopped and its answers dropped.
    void stop();
    // Ends the POP3 session with QUIT.
    void endSession();

signals:
    // The load reached an account: its entry goes into the tree.
    void accountStarted(int accountId, const QString &title);
    void headersArrived(int accountId, const QList<MailHeaderEntry> &headers);
    void progress(const QString &text, int done, int total);
    // An account's load ended and a header was received during this load: the last one.
    void lastHeader(const MailHeaderEntry &header);
    void loadFinished();
    void retrieved(const ShownMessage &shown);
    void retrieveFailed(const QString &problem);
    void removed(bool ok, const QString &problem);

private:
    struct Queued
    {
        int accountId = 0;
        QList<MailHeaderEntry> headers;
    };

    // Runs work with account and its POP3 password (from the secret store, or asked);
    // an empty password when none was given.
    void withPassword(const MailAccount &account, std::function<void(const CurrentAccount &)> work);
    void request(std::function<void(MailWorker *)> call);
    void nextAccount();
    void headersConnected(int ticket, int count);
    void headersReceived(int ticket, const QList<MailHeaderEntry> &headers);
    void headersDone(int ticket, bool ok, const QString &problem);
    // Hands out the next batch waiting; the end of the account when none is left.
    void handOut();
    void accountDone(bool ok, const QString &problem);

    MailServices &m_mail;
    Prompter &m_prompter;
    QThread m_thread;
    MailWorker *m_worker = nullptr;
    CurrentAccount m_inUse;
    CurrentAccount m_loadAccount; // the account loading, with its password
    QList<MailAccount> m_pending;
    QList<Queued> m_queue;
    QTimer m_handOut;
    int m_ticket = 0;
    int m_loadTicket = 0;
    int m_showTicket = 0;
    int m_removeTicket = 0;
    int m_messageCount = 0;
    int m_received = 0;          // headers of the account loading handed out
    bool m_loading = false;
    bool m_cancelled = false;
    bool m_connected = false;    // the account loading told its message count
    bool m_doneWaiting = false;  // the account's load ended with headers still queued
    bool m_doneOk = false;
    QString m_doneProblem;
    bool m_haveHeader = false;
    MailHeaderEntry m_lastHeader;
    QByteArray m_refusedCertificate;
};
