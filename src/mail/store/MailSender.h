#pragma once

#include "mail/store/OutgoingMail.h"
#include "mail/store/SmtpSession.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <memory>

// One press of Send: a message to every address of the To field, each its own.
struct SendRequest
{
    SmtpServer server;
    QString from;          // the sender's address
    QString fromName;      // the name shown with it: the account's name
    OutgoingMail::Thread thread; // set for a reply
    QString subject;
    QString text;
    QStringList files;     // the attachment list
    bool zip = true;       // pack the files into one zip ("Omit Zip File" unchecked)
    QString zipField;      // the Zip File field
    QString tempFolder;    // where a zip goes when the files' folder cannot be written
    QStringList addresses; // one message each, in order
    // The largest message sent when the server names no limit of its own.
    qint64 defaultSizeLimit = qint64(25) * 1024 * 1024;
};

// How it went, address by address.
struct SendReport
{
    struct Failed
    {
        QString address;
        QString why;
    };
    QStringList sent;        // the addresses the message went to, in order
    QList<Failed> failed;    // refused, each with the server's reason
    QStringList notTried;    // left when something stopped the send
    QString stopped;         // what stopped it: the connection, the login, the zip...
    QString zipFile;         // the zip that was attached, when one was
    bool cancelled = false;
    QByteArray certificate;  // the server's certificate (DER), when it was refused

    bool allSent() const { return failed.isEmpty() && notTried.isEmpty() && stopped.isEmpty(); }
};
Q_DECLARE_METATYPE(SendRequest)
Q_DECLARE_METATYPE(SendReport)

// Sends on a thread of its own: the window asks by calling send() through the event
// queue and hears back by signals tagged with its ticket. The zip is made once for all
// addresses, the message built once and written out per address over one connection;
// a refused address does not stop the others, anything else stops the rest.
class MailSender : public QObject
{
    Q_OBJECT

public:
    explicit MailSender(const MailNetOptions &options);
    ~MailSender() override;

    // Stops the send as soon as it waits for the network; any thread.
    void cancel();

public slots:
    void send(int ticket, const SendRequest &request);

signals:
    // What is being done, and how far the bytes of the current message are.
    void progress(int ticket, const QString &what, qint64 done, qint64 total);
    void sentTo(int ticket, const QString &address);
    void finished(int ticket, const SendReport &report);

private:
    std::unique_ptr<SmtpSession> m_session;
};
