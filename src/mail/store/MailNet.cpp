#include "mail/store/MailNet.h"

#include "mail/store/CertificateCheck.h"
#include "mail/store/MailConversation.h"

#include <vmime/platforms/posix/posixHandler.hpp>

#include <QByteArray>
#include <QList>
#include <chrono>
#include <mutex>

namespace MailNet {

namespace {

class WatchHandler : public vmime::net::timeoutHandler
{
public:
    explicit WatchHandler(std::shared_ptr<Watch> watch)
        : m_watch(std::move(watch))
        , m_last(std::chrono::steady_clock::now())
    {
    }

    bool isTimeOut() override
    {
        return m_watch->cancelled || m_watch->abandoned
            || std::chrono::steady_clock::now() - m_last > std::chrono::milliseconds(m_watch->timeoutMs);
    }
    void resetTimeOut() override { m_last = std::chrono::steady_clock::now(); }
    bool handleTimeOut() override
    {
        if (m_watch->why == MailFailure::None && !m_watch->abandoned)
            m_watch->why = m_watch->cancelled ? MailFailure::Cancelled : MailFailure::TimedOut;
        return false;
    }

private:
    std::shared_ptr<Watch> m_watch;
    std::chrono::steady_clock::time_point m_last;
};

class WatchFactory : public vmime::net::timeoutHandlerFactory
{
public:
    explicit WatchFactory(std::shared_ptr<Watch> watch) : m_watch(std::move(watch)) {}
    vmime::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        return vmime::make_shared<WatchHandler>(m_watch);
    }

private:
    std::shared_ptr<Watch> m_watch;
};

class TrustVerifier : public vmime::security::cert::certificateVerifier
{
public:
    TrustVerifier(const QString &extraAuthorities, Peer &peer) : m_check(extraAuthorities), m_peer(peer) {}

    void verify(vmime::shared_ptr<vmime::security::cert::certificateChain> chain, const vmime::string &) override
    {
        m_peer.tlsReached = true;
        QList<QByteArray> certificates;
        for (size_t i = 0; chain && i < chain->getCount(); ++i) {
            const vmime::byteArray der = chain->getAt(i)->getEncoded();
            certificates << QByteArray(reinterpret_cast<const char *>(der.data()), qsizetype(der.size()));
        }
        m_peer.certificateProblem = m_check.verify(certificates, m_peer.host, m_peer.trusted);
        if (!m_peer.certificateProblem.isEmpty()) {
            m_peer.refused = certificates.value(0);
            throw vmime::security::cert::certificateNotTrustedException();
        }
    }

private:
    CertificateCheck m_check;
    Peer &m_peer;
};

class Login : public vmime::security::sasl::defaultSASLAuthenticator
{
public:
    Login(const QString &user, const QString &password) : m_user(text(user)), m_password(text(password)) {}
    const vmime::string getUsername() const override { return m_user; }
    const vmime::string getPassword() const override { return m_password; }
    const std::vector<vmime::shared_ptr<vmime::security::sasl::SASLMechanism>> getAcceptableMechanisms(
        const std::vector<vmime::shared_ptr<vmime::security::sasl::SASLMechanism>> &,
        vmime::shared_ptr<vmime::security::sasl::SASLMechanism> suggested) const override
    {
        return {suggested};
    }

private:
    vmime::string m_user;
    vmime::string m_password;
};

} // namespace

void setUpVmime()
{
    static std::once_flag once;
    std::call_once(once, [] { vmime::platform::setHandler<vmime::platforms::posix::posixHandler>(); });
}

std::string text(const QString &value)
{
    return value.toStdString();
}

QString text(const std::string &value)
{
    return QString::fromStdString(value).trimmed();
}

void SessionState::setUp(const MailNetOptions &netOptions)
{
    setUpVmime();
    options = netOptions;
    watch->timeoutMs = netOptions.timeoutMs;
}

void SessionState::begin()
{
    failure = MailFailure::None;
    error.clear();
    watch->why = MailFailure::None;
    watch->abandoned = false;
}

vmime::shared_ptr<vmime::net::timeoutHandlerFactory> timeouts(std::shared_ptr<Watch> watch)
{
    return vmime::make_shared<WatchFactory>(std::move(watch));
}

vmime::shared_ptr<vmime::security::cert::certificateVerifier> verifier(const QString &extraAuthorities, Peer &peer)
{
    return vmime::make_shared<TrustVerifier>(extraAuthorities, peer);
}

vmime::shared_ptr<vmime::security::sasl::SASLAuthenticator> login(const QString &user, const QString &password)
{
    return vmime::make_shared<Login>(user, password);
}

MailFailure classify(const vmime::exception &e, const Peer &peer, const Watch &watch, int timeoutMs,
                     bool connected, const char *startTlsCommand, QString *why)
{
    using namespace vmime::exceptions;
    const auto said = [why](MailFailure kind, const QString &message) {
        *why = message;
        return kind;
    };
    // The causes the session saw itself come first: an exception that crossed the TLS
    // layer arrives as a plain vmime::exception.
    if (!peer.certificateProblem.isEmpty())
        return said(MailFailure::Certificate, peer.certificateProblem);
    if (watch.why == MailFailure::Cancelled)
        return said(MailFailure::Cancelled, QStringLiteral("Cancelled."));
    if (watch.why == MailFailure::TimedOut)
        return said(MailFailure::TimedOut,
                    QStringLiteral("The server %1 did not answer within %2 seconds.").arg(peer.host).arg(timeoutMs / 1000.0));
    if (const auto *refused = dynamic_cast<const authentication_error *>(&e))
        return said(MailFailure::Login,
                    QStringLiteral("The server refused the user name or password (%1).").arg(text(refused->response())));
    if (const auto *command = dynamic_cast<const command_error *>(&e)) {
        if (command->command() == startTlsCommand)
            return said(MailFailure::NoTls, QStringLiteral("The server %1 does not offer an encrypted connection "
                                                           "(STARTTLS), so nothing was sent to it. Choose SSL/TLS "
                                                           "if the server has it on another port.")
                                                .arg(peer.host));
        return said(MailFailure::Refused, QStringLiteral("The server answered: %1").arg(text(command->response())));
    }
    if (const auto *greeting = dynamic_cast<const connection_greeting_error *>(&e))
        return said(MailFailure::Refused, QStringLiteral("The server did not greet: %1").arg(text(greeting->response())));
    // A failure on the way into implicit TLS, before any certificate came: the port
    // does not speak TLS.
    const bool beforeTls = peer.security == MailSecurity::Tls && !peer.tlsReached && !connected;
    if (dynamic_cast<const tls_exception *>(&e) || (beforeTls && !dynamic_cast<const connection_error *>(&e)))
        return said(MailFailure::NoTls, QStringLiteral("No encrypted connection could be made with the server %1 "
                                                       "on port %2: %3")
                                            .arg(peer.host)
                                            .arg(peer.port)
                                            .arg(QString::fromLocal8Bit(e.what())));
    if (dynamic_cast<const connection_error *>(&e)) {
        if (QByteArray(e.what()).contains("getaddrinfo"))
            return said(MailFailure::HostNotFound, QStringLiteral("The server %1 could not be found.").arg(peer.host));
        return said(MailFailure::Unreachable,
                    QStringLiteral("The server %1 did not take a connection on port %2.").arg(peer.host).arg(peer.port));
    }
    return said(MailFailure::Dropped, QStringLiteral("The server %1 closed the connection.").arg(peer.host));
}

} // namespace MailNet

void MailConversation::cancel()
{
    m_state->watch->cancelled = true;
}

void MailConversation::resetCancel()
{
    m_state->watch->cancelled = false;
}

MailConversation::Failure MailConversation::failure() const
{
    return m_state->failure;
}

QString MailConversation::errorText() const
{
    return m_state->error;
}

QByteArray MailConversation::refusedCertificate() const
{
    return m_state->failure == MailFailure::Certificate ? m_state->peer.refused : QByteArray();
}
