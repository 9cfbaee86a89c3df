#pragma once

#include "mail/store/MailFailure.h"
#include "mail/store/MailSecurity.h"
#include "mail/store/Pop3Session.h"

#include <vmime/vmime.hpp>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

// What the POP3 and SMTP sessions share about talking to a server through VMime:
// time-outs that can be cancelled from another thread, certificates checked against
// the system's trust store for the host the user typed, one SASL login with the
// strongest mechanism both sides have, and failures put into words.
namespace MailNet {

// Sets VMime's platform handler once per process.
void setUpVmime();

std::string text(const QString &value);
QString text(const std::string &value);

// What a session and the time-out handlers of its connection share.
struct Watch
{
    std::atomic<bool> cancelled{false};
    // Set when a session is given up, so that VMime's goodbye does not wait again.
    std::atomic<bool> abandoned{false};
    std::atomic<int> timeoutMs{60000};
    MailFailure why = MailFailure::None; // only touched by the session's own thread
};

vmime::shared_ptr<vmime::net::timeoutHandlerFactory> timeouts(std::shared_ptr<Watch> watch);

// The server a session talks to and what it learnt on the way in.
struct Peer
{
    QString host;
    quint16 port = 0;
    MailSecurity security = MailSecurity::StartTls;
    QString certificateProblem; // why the certificate was refused
    bool tlsReached = false;    // the server's certificate was seen
    QByteArray trusted;         // the fingerprint of a certificate the user trusts for it
    QByteArray refused;         // the server's own certificate (DER), when it was refused
};

// What a session keeps between its calls: how the last one ended, the watch over its
// connection and VMime's session. Each session's private part builds on it.
struct SessionState
{
    MailNetOptions options;
    std::shared_ptr<Watch> watch = std::make_shared<Watch>();
    vmime::shared_ptr<vmime::net::session> session;
    MailFailure failure = MailFailure::None;
    QString error;
    Peer peer; // the server of the connection last opened

    // Takes the options every connection of the session follows.
    void setUp(const MailNetOptions &netOptions);
    // Starts a call: forgets how the last one ended.
    void begin();

    // Ends service with the protocol's goodbye when it is connected.
    template<class Service>
    static void sayGoodbye(const vmime::shared_ptr<Service> &service)
    {
        try {
            if (service && service->isConnected())
                service->disconnect();
        } catch (const vmime::exception &) {
            // Nothing more to say to a server that is gone.
        }
    }

    // Leaves service without a goodbye: after a failure the server may no longer
    // answer, and nothing must wait for it.
    template<class Service>
    void abandon(const vmime::shared_ptr<Service> &service)
    {
        watch->abandoned = true;
        if (service) {
            try {
                if (auto connection = service->getConnection())
                    if (auto socket = connection->getSocket())
                        socket->disconnect();
            } catch (const vmime::exception &) {
            }
            sayGoodbye(service);
        }
        session.reset();
    }
};

// VMime's own verifier compares names but not signatures; this one asks the system's
// trust store (and extraAuthorities), for the host the user typed, unless the server's
// certificate is the one peer trusts.
vmime::shared_ptr<vmime::security::cert::certificateVerifier> verifier(const QString &extraAuthorities, Peer &peer);

// Logs in as user with one mechanism, the strongest both sides have: each failed
// attempt counts against the account on the server, and a wrong password would fail
// them all.
vmime::shared_ptr<vmime::security::sasl::SASLAuthenticator> login(const QString &user, const QString &password);

// Puts a VMime failure into words. connected: the session had got past its greeting;
// startTlsCommand: the name the protocol gives the command that starts TLS.
MailFailure classify(const vmime::exception &e, const Peer &peer, const Watch &watch, int timeoutMs,
                     bool connected, const char *startTlsCommand, QString *why);

} // namespace MailNet
