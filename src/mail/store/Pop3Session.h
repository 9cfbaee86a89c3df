#pragma once

#include "mail/store/MailConversation.h"
#include "mail/store/MailSecurity.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// Where and as whom a POP3 mailbox is reached.
using Pop3Server = MailServerAddress;

// What every mail connection of the program shares: authorities trusted besides the
// system's (none in the program; a test's own authority in the tests) and how long a
// silent server is waited for.
struct MailNetOptions
{
    QString extraAuthorities;
    int timeoutMs = 60000;
};

// The header of one message as TOP n 0 gave it.
struct Pop3Header
{
    int number = 0;
    QByteArray uidl;
    QByteArray text;
};

// One POP3 session over VMime: TLS as the server's security setting asks (never a
// silent fall back to plaintext), login, the message count, the unique ids of the
// messages, their headers in pipelined batches, whole messages, and deleting one
// message the user chose. It blocks, so it runs on a worker thread; cancel() may be
// called from any thread. A session only ever sends DELE for a message confirmed by
// its unique id, and then ends at once with QUIT, so no failure can commit a
// deletion nobody asked for.
class Pop3Session : public MailConversation
{
public:

    explicit Pop3Session(const MailNetOptions &options);
    ~Pop3Session();

    // Connects, logs in and reads the message count and unique ids; ends a session
    // already open first.
    bool open(const Pop3Server &server);
    bool isOpen() const;
    // The server the session was last opened for.
    const Pop3Server &server() const;
    int messageCount() const;
    // Whether the server takes pipelined commands (RFC 2449).
    bool pipelining() const;
    // The unique id of message number (1-based); empty when unknown.
    QByteArray uidl(int number) const;
    // The number of the message with that unique id in this session; 0 when gone.
    int numberOf(const QByteArray &uidl) const;

    // The headers of messages first..last, handed over in batches as they arrive.
    bool fetchHeaders(int first, int last, const std::function<void(const QList<Pop3Header> &)> &deliver);
    // Message number whole, as the server keeps it; refused when larger than limit.
    bool retrieve(int number, QByteArray *message, qint64 limit,
                  const std::function<void(qint64 done, qint64 total)> &progress = {});
    // Deletes message number when its unique id is still uidl, and commits it by
    // ending the session with QUIT.
    bool remove(int number, const QByteArray &uidl);
    // Ends the session with QUIT.
    void close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
