#pragma once

#include "mail/store/MailLog.h"
#include "mail/store/MailSender.h"
#include "mail/store/OutgoingMail.h"

#include <QObject>
#include <QStringList>
#include <QThread>

class Clock;
class MailServices;
class MessagePane;
class ProgramPaths;
class Prompter;
class Settings;
struct CurrentAccount;

// The send side of the mail window: the To field's remembered addresses, the message
// text and attachments taken from files, sending through the SMTP server of the
// account in use on a thread of its own, and the mail log of files sent. It writes
// into the message pane's fields and reads the message from them.
class MailComposer : public QObject
{
    Q_OBJECT

public:
    MailComposer(MessagePane &pane, Settings &settings, Prompter &prompter, MailServices &mail,
                 const ProgramPaths &paths, const Clock &clock, CurrentAccount &account, QObject *parent = nullptr);
    ~MailComposer() override;

    QStringList ToAddresses; // the pieces of the To field FindToAddress read last, at most 100
    QString ZipFileName;

    // The To field read into ToAddresses; the count for "9999", 0 for an empty address,
    // else the 1-based position of address or -1.
    int FindToAddress(const QString &Address);
    // True when an entry of the To field's list, upper-cased, equals Text (upper-cased
    // by the caller); an empty Text counts as found.
    bool ChkListEMailAddr(const QString &Text) const;
    // Enter in the To field: a new address joins the field's list.
    void ToAddressEntered();
    void AllToBtnClick();
    // The remembered addresses into the To field's list.
    void rememberAddresses(const QStringList &addresses);

    // The message answers thread; an empty thread for a message that answers nothing.
    void setReplyThread(const OutgoingMail::Thread &thread) { m_replyThread = thread; }
    // Empties the fields for a new message.
    void PreparetoSend();
    // The address the account in use sends from, with the account's name.
    OutgoingMail::Mailbox fromMailbox() const;
    void OpnMsgBtnClick();
    void OpenAttBtnClick();

    // Sends the message of the fields to every address of To.
    void SendBtnClick();
    bool sending() const { return m_ticket != 0; }
    void cancel();

    // The mail log list from EMail.Log, and back; BuildEMailLog tells the user when the
    // file cannot be written (after a send, once until it can be again).
    void GetEMailLog();
    bool BuildEMailLog(bool closing = true);
    // Adds to the mail log a line for each attachment and each address it was sent to.
    void SetUpLog(const QStringList &sentTo);

signals:
    // There is no account to send from.
    void accountNeeded();
    void started();
    // The send running ended, before what it did is told.
    void ended();
    void progress(const QString &what, int done, int total);
    // The message went to address; subject is what it was sent with.
    void sentTo(const QString &address, const QString &subject);
    // A send has ended, with how it went for each address.
    void finished(const SendReport &report);

private:
    // Checks what can be checked before a send starts; the reason when it cannot.
    QString sendProblem(const QStringList &addresses, const OutgoingMail::Mailbox &from) const;
    void startSend(const SendRequest &request);
    void sendProgress(int ticket, const QString &what, qint64 done, qint64 total);
    void sent(int ticket, const SendReport &report);

    MessagePane &m_pane;
    Settings &m_settings;
    Prompter &m_prompter;
    MailServices &m_mail;
    const ProgramPaths &m_paths;
    const Clock &m_clock;
    CurrentAccount &m_account;
    MailLog m_log;
    QThread m_thread;
    MailSender *m_sender = nullptr;
    OutgoingMail::Thread m_replyThread; // what a reply being written answers
    int m_ticket = 0; // the send running, or 0
    int m_sends = 0;  // sends started, for their tickets
    bool m_logProblemTold = false;
};
