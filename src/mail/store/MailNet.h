#pragma once

#include "mail/store/MailFailure.h"
#include "mail/store/MailSecurity.h"
#include "mail/store/Pop3Session.h"

#include <vmime/vmime.hpp>

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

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

// What a POP3 and an SMTP session do alike with their VMime service (a store or a
// transport): connecting with TLS as the server's security asks, logging in, checking
// the certificate, failing, and leaving.
template<class Service>
struct ServiceSession : SessionState
{
    explicit ServiceSession(const char *startTlsCommand) : startTls(startTlsCommand) {}
    virtual ~ServiceSession() = default;

    vmime::shared_ptr<Service> service;
    const char *startTls; // the name the protocol gives the command that starts TLS

    // Opens a new VMime session to server and connects the service through it. kind is
    // "store" or "transport", plain and secure the protocol's names without and with
    // implicit TLS; configure sets the protocol's own properties under the prefix given.
    void connect(const MailServerAddress &server, const char *kind, const char *plain, const char *secure,
                 const std::function<void(vmime::propertySet &, const std::string &)> &configure)
    {
        const bool startTlsWanted = server.security == MailSecurity::StartTls;
        const std::string protocol = server.security == MailSecurity::Tls ? secure : plain;
        const std::string prefix = std::string(kind) + "." + protocol + ".";
        session = vmime::net::session::create();
        vmime::propertySet &properties = session->getProperties();
        properties[prefix + "server.address"] = text(server.host.trimmed());
        properties[prefix + "server.port"] = server.port;
        // STARTTLS is required, not tried: VMime would otherwise go on in the clear.
        properties[prefix + "connection.tls"] = startTlsWanted;
        properties[prefix + "connection.tls.required"] = startTlsWanted;
        configure(properties, prefix);
        const auto authenticator = login(server.user, server.password);
        if constexpr (std::is_base_of_v<vmime::net::store, Service>)
            service = vmime::dynamicCast<Service>(session->getStore(protocol, authenticator));
        else
            service = vmime::dynamicCast<Service>(session->getTransport(protocol, authenticator));
        service->setCertificateVerifier(verifier(options.extraAuthorities, peer));
        service->setTimeoutHandlerFactory(timeouts(watch));
        service->connect();
    }

    // Opens the connection to server with connectAs(first); when that login fails and
    // retry accepts VMime's reason, once more on a new connection with connectAs(false).
    // Then the connection must be encrypted unless the server's security is None, and
    // afterwards runs the protocol's first steps. False, with failure and error set,
    // when any of it fails.
    bool open(const MailServerAddress &server, bool first, const std::function<void(bool)> &connectAs,
              const std::function<bool(const std::string &)> &retry, const std::function<bool()> &afterwards = {})
    {
        begin();
        peer = {server.host, server.port, server.security, QString(), false, server.trustedCertificate, QByteArray()};
        try {
            try {
                connectAs(first);
            } catch (const vmime::exceptions::authentication_error &e) {
                if (!retry(e.response()))
                    throw;
                drop();
                begin();
                connectAs(false);
            }
            if (server.security != MailSecurity::None && !service->isSecuredConnection())
                return fail(MailFailure::NoTls, QStringLiteral("The connection to %1 is not encrypted.").arg(server.host));
            return afterwards ? afterwards() : true;
        } catch (const vmime::exception &e) {
            return failWith(e);
        } catch (const std::exception &e) {
            return fail(MailFailure::Dropped, QString::fromLocal8Bit(e.what()));
        }
    }

    bool connected() const
    {
        try {
            return service && service->isConnected();
        } catch (const vmime::exception &) {
            return false;
        }
    }

    bool fail(MailFailure kind, const QString &message)
    {
        failure = kind;
        error = message;
        drop();
        return false;
    }

    bool failWith(const vmime::exception &e)
    {
        QString why;
        const MailFailure kind = classify(e, peer, *watch, options.timeoutMs, connected(), startTls, &why);
        return fail(kind, why);
    }

    // Leaves the connection without a goodbye: used after a failure, when the server
    // may no longer answer.
    void drop()
    {
        abandon(service);
        service.reset();
        forget();
    }

    // Ends the connection with the protocol's goodbye.
    void close()
    {
        if (!service)
            return;
        sayGoodbye(service);
        drop();
    }

    // What the protocol's session forgets when its connection goes.
    virtual void forget() {}
};

} // namespace MailNet
