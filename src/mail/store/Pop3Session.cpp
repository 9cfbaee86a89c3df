#include "mail/store/Pop3Session.h"

#include "mail/store/CertificateCheck.h"
#include "mail/store/Pop3ReplySplitter.h"

#include <vmime/vmime.hpp>
#include <vmime/net/pop3/POP3Command.hpp>
#include <vmime/net/pop3/POP3Connection.hpp>
#include <vmime/net/pop3/POP3Response.hpp>
#include <vmime/net/pop3/POP3Store.hpp>
#include <vmime/platforms/posix/posixHandler.hpp>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <mutex>

using vmime::net::pop3::POP3Command;
using vmime::net::pop3::POP3Connection;
using vmime::net::pop3::POP3Response;
using vmime::net::pop3::POP3Store;
using Failure = Pop3Session::Failure;

namespace {

// Commands in flight at once when the server pipelines.
constexpr int PipelineWindow = 64;
// Headers handed over at once at most; fewer when the network makes the session wait.
constexpr int HeaderBatch = 50;
// When the session must wait for the network, what has come is handed over once this
// long has passed since the last batch: soon enough to see, rarely enough not to keep
// the window busy with batches of one.
constexpr qint64 BatchIntervalNs = 25'000'000;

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

QString tooLargeText(qint64 limit)
{
    return QStringLiteral("The message is larger than %1 MB and is not shown.").arg(limit / (1024 * 1024));
}

// What the session and the time-out handlers of its connection share.
struct Watch
{
    std::atomic<bool> cancelled{false};
    // Set when a session is given up, so that VMime's goodbye does not wait again.
    std::atomic<bool> abandoned{false};
    std::atomic<int> timeoutMs{60000};
    Failure why = Failure::None; // only touched by the session's own thread
};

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
        if (m_watch->why == Failure::None && !m_watch->abandoned)
            m_watch->why = m_watch->cancelled ? Failure::Cancelled : Failure::TimedOut;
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

// VMime's own verifier compares names but not signatures; this one asks the system's
// trust store, for the host the user typed.
class TrustVerifier : public vmime::security::cert::certificateVerifier
{
public:
    TrustVerifier(const QString &extraAuthorities, const QString &host, QString *problem, bool *reached)
        : m_check(extraAuthorities), m_host(host), m_problem(problem), m_reached(reached)
    {
    }

    void verify(vmime::shared_ptr<vmime::security::cert::certificateChain> chain, const vmime::string &) override
    {
        *m_reached = true;
        QList<QByteArray> certificates;
        for (size_t i = 0; chain && i < chain->getCount(); ++i) {
            const vmime::byteArray der = chain->getAt(i)->getEncoded();
            certificates << QByteArray(reinterpret_cast<const char *>(der.data()), qsizetype(der.size()));
        }
        *m_problem = m_check.verify(certificates, m_host);
        if (!m_problem->isEmpty())
            throw vmime::security::cert::certificateNotTrustedException();
    }

private:
    CertificateCheck m_check;
    QString m_host;
    QString *m_problem;
    bool *m_reached;
};

class Login : public vmime::security::sasl::defaultSASLAuthenticator
{
public:
    Login(const QString &user, const QString &password) : m_user(text(user)), m_password(text(password)) {}
    const vmime::string getUsername() const override { return m_user; }
    const vmime::string getPassword() const override { return m_password; }
    // One mechanism, the strongest both sides have: each failed attempt counts against
    // the account on the server, and a wrong password would fail them all.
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

struct Pop3Session::Private
{
    MailNetOptions options;
    std::shared_ptr<Watch> watch = std::make_shared<Watch>();
    vmime::shared_ptr<vmime::net::session> session;
    vmime::shared_ptr<POP3Store> store;
    Pop3Server server;
    QString certificateProblem;
    int count = 0;
    QList<QByteArray> uidls;
    bool pipelining = false;
    Failure failure = Failure::None;
    QString error;

    bool tlsReached = false; // the server's certificate was seen

    vmime::shared_ptr<POP3Connection> connection() { return store->getConnection(); }
    void connect(bool sasl);

    void begin()
    {
        failure = Failure::None;
        error.clear();
        watch->why = Failure::None;
        watch->abandoned = false;
    }

    bool fail(Failure kind, const QString &message)
    {
        failure = kind;
        error = message;
        drop();
        return false;
    }

    bool failWith(const vmime::exception &e);
    void readMore(Pop3ReplySplitter &splitter);
    // Leaves the connection without a goodbye: used after a failure, when the server
    // may no longer answer.
    void drop();
    QList<QByteArray> multiLine(const vmime::shared_ptr<POP3Command> &command, bool *ok);
};

void Pop3Session::Private::connect(bool sasl)
{
    const bool implicitTls = server.security == MailSecurity::Tls;
    const bool startTls = server.security == MailSecurity::StartTls;
    const std::string protocol = implicitTls ? "pop3s" : "pop3";
    const std::string prefix = "store." + protocol + ".";
    session = vmime::net::session::create();
    vmime::propertySet &properties = session->getProperties();
    properties[prefix + "server.address"] = text(server.host.trimmed());
    properties[prefix + "server.port"] = server.port;
    // STARTTLS is required, not tried: VMime would otherwise go on in the clear.
    properties[prefix + "connection.tls"] = startTls;
    properties[prefix + "connection.tls.required"] = startTls;
    properties[prefix + "options.sasl"] = sasl;
    properties[prefix + "options.sasl.fallback"] = false;
    properties[prefix + "options.apop"] = false;

    auto login = vmime::make_shared<Login>(server.user, server.password);
    store = vmime::dynamicCast<POP3Store>(session->getStore(protocol, login));
    store->setCertificateVerifier(vmime::make_shared<TrustVerifier>(options.extraAuthorities, server.host,
                                                                    &certificateProblem, &tlsReached));
    store->setTimeoutHandlerFactory(vmime::make_shared<WatchFactory>(watch));
    store->connect();
}

bool Pop3Session::Private::failWith(const vmime::exception &e)
{
    using namespace vmime::exceptions;
    // The causes this session saw itself come first: an exception that crossed the TLS
    // layer arrives as a plain vmime::exception.
    if (!certificateProblem.isEmpty())
        return fail(Failure::Certificate, certificateProblem);
    if (watch->why == Failure::Cancelled)
        return fail(Failure::Cancelled, QStringLiteral("Cancelled."));
    if (watch->why == Failure::TimedOut)
        return fail(Failure::TimedOut, QStringLiteral("The server %1 did not answer within %2 seconds.")
                                           .arg(server.host)
                                           .arg(options.timeoutMs / 1000.0));
    if (const auto *login = dynamic_cast<const authentication_error *>(&e))
        return fail(Failure::Login, QStringLiteral("The server refused the user name or password (%1).")
                                        .arg(text(login->response())));
    if (const auto *command = dynamic_cast<const command_error *>(&e)) {
        if (command->command() == "STLS")
            return fail(Failure::NoTls, QStringLiteral("The server %1 does not offer an encrypted connection "
                                                       "(STARTTLS), so nothing was sent to it. Choose SSL/TLS "
                                                       "if the server has it on another port.")
                                            .arg(server.host));
        return fail(Failure::Refused, QStringLiteral("The server answered: %1").arg(text(command->response())));
    }
    if (const auto *greeting = dynamic_cast<const connection_greeting_error *>(&e))
        return fail(Failure::Refused, QStringLiteral("The server did not greet: %1").arg(text(greeting->response())));
    // A failure on the way into implicit TLS, before any certificate came: the port
    // does not speak TLS.
    const bool beforeTls = server.security == MailSecurity::Tls && !tlsReached && (!store || !store->isConnected());
    if (dynamic_cast<const tls_exception *>(&e) || (beforeTls && !dynamic_cast<const connection_error *>(&e)))
        return fail(Failure::NoTls, QStringLiteral("No encrypted connection could be made with the server %1 "
                                                   "on port %2: %3")
                                        .arg(server.host)
                                        .arg(server.port)
                                        .arg(QString::fromLocal8Bit(e.what())));
    if (dynamic_cast<const connection_error *>(&e)) {
        if (QByteArray(e.what()).contains("getaddrinfo"))
            return fail(Failure::HostNotFound, QStringLiteral("The server %1 could not be found.").arg(server.host));
        return fail(Failure::Unreachable, QStringLiteral("The server %1 did not take a connection on port %2.")
                                              .arg(server.host)
                                              .arg(server.port));
    }
    return fail(Failure::Dropped, QStringLiteral("The server %1 closed the connection.").arg(server.host));
}

void Pop3Session::Private::drop()
{
    watch->abandoned = true;
    if (!store)
        return;
    try {
        if (auto connection = store->getConnection())
            if (auto socket = connection->getSocket())
                socket->disconnect();
    } catch (const vmime::exception &) {
        // Nothing more to say to a server that is gone.
    }
    try {
        if (store->isConnected())
            store->disconnect();
    } catch (const vmime::exception &) {
    }
    store.reset();
    session.reset();
    count = 0;
    uidls.clear();
}

void Pop3Session::Private::readMore(Pop3ReplySplitter &splitter)
{
    vmime::shared_ptr<vmime::net::socket> socket = connection()->getSocket();
    vmime::shared_ptr<vmime::net::timeoutHandler> clock = connection()->getTimeoutHandler();
    vmime::byte_t buffer[65536];
    const size_t size = socket->receiveRaw(buffer, sizeof buffer);
    if (size > 0) {
        clock->resetTimeOut();
        splitter.feed(reinterpret_cast<const char *>(buffer), qsizetype(size));
        return;
    }
    if (clock->isTimeOut() && !clock->handleTimeOut())
        throw vmime::exceptions::operation_timed_out();
    // These wait in short steps and ask the time-out handler between them.
    if (socket->getStatus() & vmime::net::socket::STATUS_WANT_WRITE)
        socket->waitForWrite();
    else
        socket->waitForRead();
}

QList<QByteArray> Pop3Session::Private::multiLine(const vmime::shared_ptr<POP3Command> &command, bool *ok)
{
    command->send(connection());
    const vmime::shared_ptr<POP3Response> response = POP3Response::readMultilineResponse(connection());
    *ok = response->isSuccess();
    QList<QByteArray> lines;
    for (size_t i = 0; *ok && i < response->getLineCount(); ++i)
        lines << QByteArray::fromStdString(response->getLineAt(i));
    return lines;
}

Pop3Session::Pop3Session(const MailNetOptions &options)
    : d(std::make_unique<Private>())
{
    setUpVmime();
    d->options = options;
    d->watch->timeoutMs = options.timeoutMs;
}

Pop3Session::~Pop3Session()
{
    close();
}

bool Pop3Session::open(const Pop3Server &server)
{
    close();
    d->begin();
    d->server = server;
    d->certificateProblem.clear();
    d->tlsReached = false;
    try {
        try {
            d->connect(true);
        } catch (const vmime::exceptions::authentication_error &e) {
            // A server without SASL is logged into with USER and PASS, on a new
            // connection under the same rules.
            const std::string why = e.response();
            if (why.rfind("No SASL mechanism", 0) != 0 && why.rfind("Unable to suggest", 0) != 0)
                throw;
            d->drop();
            d->begin();
            d->connect(false);
        }
        if (server.security != MailSecurity::None && !d->store->isSecuredConnection())
            return d->fail(Failure::NoTls, QStringLiteral("The connection to %1 is not encrypted.").arg(server.host));

        bool ok = false;
        const QList<QByteArray> capabilities = d->multiLine(POP3Command::CAPA(), &ok);
        d->pipelining = false;
        for (const QByteArray &capability : capabilities)
            d->pipelining = d->pipelining || capability.trimmed().toUpper() == "PIPELINING";

        POP3Command::STAT()->send(d->connection());
        const auto stat = POP3Response::readResponse(d->connection());
        if (!stat->isSuccess())
            return d->fail(Failure::Refused, QStringLiteral("The server answered: %1").arg(text(stat->getFirstLine())));
        d->count = QByteArray::fromStdString(stat->getText()).split(' ').value(0).toInt();

        // Unique ids tie a header shown to the message deleted later.
        const QList<QByteArray> ids = d->multiLine(POP3Command::UIDL(), &ok);
        d->uidls = QList<QByteArray>(d->count);
        for (const QByteArray &line : ids) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const int number = fields.value(0).toInt();
            if (number >= 1 && number <= d->count && fields.size() >= 2)
                d->uidls[number - 1] = fields.at(1);
        }
        return true;
    } catch (const vmime::exception &e) {
        return d->failWith(e);
    } catch (const std::exception &e) {
        return d->fail(Failure::Dropped, QString::fromLocal8Bit(e.what()));
    }
}

bool Pop3Session::isOpen() const
{
    try {
        return d->store && d->store->isConnected();
    } catch (const vmime::exception &) {
        return false;
    }
}

const Pop3Server &Pop3Session::server() const
{
    return d->server;
}

int Pop3Session::messageCount() const
{
    return d->count;
}

bool Pop3Session::pipelining() const
{
    return d->pipelining;
}

QByteArray Pop3Session::uidl(int number) const
{
    return d->uidls.value(number - 1);
}

int Pop3Session::numberOf(const QByteArray &uidl) const
{
    if (uidl.isEmpty())
        return 0;
    return int(d->uidls.indexOf(uidl)) + 1;
}

bool Pop3Session::fetchHeaders(int first, int last, const std::function<void(const QList<Pop3Header> &)> &deliver)
{
    d->begin();
    if (!d->store)
        return d->fail(Failure::Dropped, QStringLiteral("Not connected."));
    QList<Pop3Header> batch;
    try {
        const int window = d->pipelining ? PipelineWindow : 1;
        Pop3ReplySplitter splitter;
        QElapsedTimer sinceBatch;
        sinceBatch.start();
        const auto hand = [&] {
            deliver(batch);
            batch.clear();
            sinceBatch.restart();
        };
        int sent = first;
        int received = first;
        while (received <= last) {
            while (sent <= last && sent - received < window)
                POP3Command::TOP(sent++, 0)->send(d->connection());
            Pop3ReplySplitter::Reply reply;
            while (!splitter.take(true, &reply)) {
                // Show what has come before waiting for more.
                if (!batch.isEmpty() && (received == first + 1 || sinceBatch.nsecsElapsed() > BatchIntervalNs))
                    hand();
                d->readMore(splitter);
            }
            // A message another session removed meanwhile answers -ERR; it is left out.
            if (reply.ok)
                batch << Pop3Header{received, uidl(received), reply.body};
            ++received;
            if (batch.size() >= HeaderBatch)
                hand();
            if (d->watch->cancelled) {
                d->watch->why = Failure::Cancelled;
                throw vmime::exceptions::operation_cancelled();
            }
        }
        if (!batch.isEmpty())
            deliver(batch);
        return true;
    } catch (const vmime::exception &e) {
        if (!batch.isEmpty())
            deliver(batch);
        return d->failWith(e);
    }
}

bool Pop3Session::retrieve(int number, QByteArray *message, qint64 limit,
                           const std::function<void(qint64, qint64)> &progress)
{
    d->begin();
    message->clear();
    if (!d->store)
        return d->fail(Failure::Dropped, QStringLiteral("Not connected."));
    if (number < 1 || number > d->count)
        return d->fail(Failure::Gone, QStringLiteral("The message is no longer on the server."));
    try {
        POP3Command::LIST(number)->send(d->connection());
        const auto list = POP3Response::readResponse(d->connection());
        if (!list->isSuccess())
            return d->fail(Failure::Gone, QStringLiteral("The message is no longer on the server."));
        const qint64 size = QByteArray::fromStdString(list->getText()).simplified().split(' ').value(1).toLongLong();
        if (size > limit) {
            // Nothing was read, so the session stays good for the next command.
            d->failure = Failure::TooLarge;
            d->error = tooLargeText(limit);
            return false;
        }
        // The connection's own reader loses the last line end of a message; this one
        // keeps the message as the server has it.
        POP3Command::RETR(number)->send(d->connection());
        Pop3ReplySplitter splitter;
        Pop3ReplySplitter::Reply reply;
        while (!splitter.take(true, &reply)) {
            // Dot-stuffing and the terminator add a little to the size the server gave.
            if (splitter.pending() > limit + limit / 8)
                return d->fail(Failure::TooLarge, tooLargeText(limit));
            d->readMore(splitter);
            if (progress)
                progress(qMin(splitter.pending(), size), size);
        }
        if (!reply.ok)
            return d->fail(Failure::Refused, QStringLiteral("The server answered: %1")
                                                 .arg(QString::fromUtf8(reply.status).trimmed()));
        if (reply.body.size() > limit)
            return d->fail(Failure::TooLarge, tooLargeText(limit));
        *message = std::move(reply.body);
        return true;
    } catch (const vmime::exception &e) {
        return d->failWith(e);
    }
}

bool Pop3Session::remove(int number, const QByteArray &uidl)
{
    d->begin();
    if (!d->store)
        return d->fail(Failure::Dropped, QStringLiteral("Not connected."));
    if (uidl.isEmpty() || number < 1 || this->uidl(number) != uidl)
        return d->fail(Failure::Gone, QStringLiteral("The message is no longer on the server as it was listed; "
                                                     "nothing was deleted."));
    try {
        POP3Command::DELE(number)->send(d->connection());
        const auto deleted = POP3Response::readResponse(d->connection());
        if (!deleted->isSuccess())
            return d->fail(Failure::Refused, QStringLiteral("The server did not delete the message: %1")
                                                 .arg(text(deleted->getFirstLine())));
        // The server removes the message when the session ends with QUIT; end it now.
        POP3Command::QUIT()->send(d->connection());
        const auto quit = POP3Response::readResponse(d->connection());
        const bool committed = quit->isSuccess();
        d->drop();
        if (!committed)
            return d->fail(Failure::Refused, QStringLiteral("The server did not confirm the deletion: %1")
                                                 .arg(text(quit->getFirstLine())));
        return true;
    } catch (const vmime::exception &e) {
        return d->failWith(e);
    }
}

void Pop3Session::close()
{
    if (!d->store)
        return;
    try {
        // No deletion is ever pending here, so the QUIT VMime sends commits nothing.
        if (d->store->isConnected())
            d->store->disconnect();
    } catch (const vmime::exception &) {
    }
    d->drop();
}

void Pop3Session::cancel()
{
    d->watch->cancelled = true;
}

void Pop3Session::resetCancel()
{
    d->watch->cancelled = false;
}

Pop3Session::Failure Pop3Session::failure() const
{
    return d->failure;
}

QString Pop3Session::errorText() const
{
    return d->error;
}
