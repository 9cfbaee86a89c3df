#pragma once

#include "mail/store/MailMessage.h"
#include "mail/store/Pop3Session.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

// A message header as the mail window lists it.
struct MailHeaderEntry
{
    int number = 0;
    QByteArray uidl;
    QString sender;
    QString subject;
    QString recipients;
    QDateTime date;
};

// A message retrieved and laid out for showing: its parts read, its attachments saved
// (zips unpacked) and the text the HTML view shows written to a.htm. Of the text parts
// the first plain one goes to the text box and the first HTML one to the HTML view, as
// the two forms of a multipart/alternative message are meant; a message with one form
// only shows it in both.
struct ShownMessage
{
    int number = 0;
    MailMessage message;
    bool hasText = false;    // it had a text part
    QString plain;           // the first plain text part
    QString html;            // the first HTML part
    int textsLeftOut = 0;    // text parts beyond those two, shown nowhere
    QStringList attachments; // the paths the attachment list shows
    QString zipFile;         // the path the Zip File field shows: the last attachment saved
    QString problem;         // what could not be saved or unpacked, and why

    // What the text box shows: the plain text, or the HTML source when there is none.
    QString boxText() const { return plain.isEmpty() && !html.isEmpty() ? html : plain; }
    // What the HTML view shows, and whether it is HTML.
    bool viewIsHtml() const { return !html.isEmpty(); }
    QString viewText() const { return viewIsHtml() ? html : plain; }
};

// The POP3 session of a mail window, on a thread of its own: the window asks by
// calling its slots through the event queue and hears back by signals, each tagged
// with the ticket it asked with. cancel() may be called directly from any thread.
class MailWorker : public QObject
{
    Q_OBJECT

public:
    struct Folders
    {
        QString attachments; // EMailAttachments
        QString messageText; // a.htm
    };

    MailWorker(const MailNetOptions &options, const Folders &folders);
    ~MailWorker() override;

    // Stops what the worker waits for now; the next request runs normally.
    void cancel();

public slots:
    // Connects to server (ending the session open before) and lists the headers of
    // its mailbox.
    void loadHeaders(int ticket, const Pop3Server &server);
    // Retrieves the message with that unique id (or, without one, that number) and
    // lays it out; connects to server first when the session is for another.
    void retrieve(int ticket, const Pop3Server &server, const QByteArray &uidl, int number);
    // Deletes the message with that unique id on server, and commits it.
    void remove(int ticket, const Pop3Server &server, const QByteArray &uidl);
    // Ends the session with QUIT.
    void endSession();

signals:
    void connected(int ticket, int messageCount);
    void headersArrived(int ticket, const QList<MailHeaderEntry> &headers);
    // The end of loadHeaders: ok, or why not. When the server's certificate was
    // refused, certificateRefused comes first with that certificate (DER).
    void headersDone(int ticket, bool ok, const QString &problem);
    void certificateRefused(int ticket, const QByteArray &certificate);
    void retrieved(int ticket, const ShownMessage &shown);
    void retrieveFailed(int ticket, const QString &problem);
    void removed(int ticket, bool ok, const QString &problem);

private:
    bool sessionFor(const Pop3Server &server);
    ShownMessage layOut(int number, const QByteArray &raw);

    std::unique_ptr<Pop3Session> m_session;
    Folders m_folders;
};
