#pragma once

#include "mail/store/MailConversation.h"
#include "mail/store/MailSecurity.h"
#include "mail/store/Pop3Session.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// Where and as whom messages are handed to an SMTP server.
struct SmtpServer : MailServerAddress
{
    bool login = true; // log in when the server offers it and a user name is given
};

// One SMTP session over VMime: TLS as the server's security setting asks (never a
// silent fall back to plaintext, so a password only ever travels encrypted unless the
// user chose None), one login with the strongest mechanism both sides offer, then any
// number of messages, each to its own recipient. It blocks, so it runs on a worker
// thread; cancel() may be called from any thread.
class SmtpSession : public MailConversation
{
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    explicit SmtpSession(const MailNetOptions &options);
    ~SmtpSession();

    // Connects, says hello, starts TLS and logs in; ends a session already open first.
    // A server that offers no login takes the messages without one.
    bool open(const SmtpServer &server);
    bool isOpen() const;
    // The largest message the server said it takes (its SIZE), or 0 when it gave none.
    qint64 sizeLimit() const;

    // Hands message (a whole Internet message, CR LF line ends) to the server, from
    // sender to the one recipient. A recipient the server refuses fails with Rejected
    // and leaves the session open for the next message.
    bool send(const QByteArray &sender, const QByteArray &recipient, const QByteArray &message,
              const Progress &progress = {});
    // Ends the session with QUIT.
    void close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
