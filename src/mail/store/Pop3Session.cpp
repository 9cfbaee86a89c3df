#include "mail/store/Pop3Session.h"

#include "mail/store/MailNet.h"
#include "mail/store/Pop3ReplySplitter.h"

#include <vmime/vmime.hpp>
#include <vmime/net/pop3/POP3Command.hpp>
#include <vmime/net/pop3/POP3Connection.hpp>
#include <vmime/net/pop3/POP3Response.hpp>
#include <vmime/net/pop3/POP3Store.hpp>

#include <QElapsedTimer>

using vmime::net::pop3::POP3Command;
using vmime::net::pop3::POP3Connection;
using vmime::net::pop3::POP3Response;
using vmime::net::pop3::POP3Store;
using Failure = Pop3Session::Failure;
using MailNet::text;

namespace {

// Commands in flight at once when the server pipelines.
constexpr int PipelineWindow = 64;
// Headers handed over at once at most; fewer when the network makes the session wait.
constexpr int HeaderBatch = 50;
// When the session must wait for the network, what has come is handed over once this
// long has passed since the last batch: soon enough to see, rarely enough not to keep
// the window busy with batches of one.
constexpr qint64 BatchIntervalNs = 25'000'000;

QString tooLargeText(qint64 limit)
{
    return QStringLiteral("The message is larger than %1 MB and is not shown.").arg(limit / (1024 * 1024));
}

} // namespace

struct Pop3Session::Private : MailNet::ServiceSession<POP3Store>
{
    Private() : ServiceSession("STLS") {}

    Pop3Server server;
    int count = 0;
    QList<QByteArray> uidls;
    bool pipelining = false;

    vmime::shared_ptr<POP3Connection> connection() { return service->getConnection(); }
    // Logs in with SASL, or with USER and PASS.
    void connect(bool sasl)
    {
        ServiceSession::connect(server, "store", "pop3", "pop3s", [sasl](vmime::propertySet &properties, const std::string &prefix) {
            properties[prefix + "options.sasl"] = sasl;
            properties[prefix + "options.sasl.fallback"] = false;
            properties[prefix + "options.apop"] = false;
        });
    }
    bool readMailbox();
    void readMore(Pop3ReplySplitter &splitter);
    void forget() override
    {
        count = 0;
        uidls.clear();
    }
    QList<QByteArray> multiLine(const vmime::shared_ptr<POP3Command> &command, bool *ok);
};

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
    d->setUp(options);
    keep(d.get());
}

Pop3Session::~Pop3Session()
{
    close();
}

bool Pop3Session::open(const Pop3Server &server)
{
    close();
    d->server = server;
    // A server without SASL is logged into with USER and PASS, on a new connection
    // under the same rules.
    return d->open(
        server, true, [this](bool sasl) { d->connect(sasl); },
        [](const std::string &why) { return why.rfind("No SASL mechanism", 0) == 0 || why.rfind("Unable to suggest", 0) == 0; },
        [this] { return d->readMailbox(); });
}

// The capabilities, the message count and the unique ids of a session just opened.
bool Pop3Session::Private::readMailbox()
{
    bool ok = false;
    const QList<QByteArray> capabilities = multiLine(POP3Command::CAPA(), &ok);
    pipelining = false;
    for (const QByteArray &capability : capabilities)
        pipelining = pipelining || capability.trimmed().toUpper() == "PIPELINING";

    POP3Command::STAT()->send(connection());
    const auto stat = POP3Response::readResponse(connection());
    if (!stat->isSuccess())
        return fail(Failure::Refused, QStringLiteral("The server answered: %1").arg(text(stat->getFirstLine())));
    count = QByteArray::fromStdString(stat->getText()).split(' ').value(0).toInt();

    // Unique ids tie a header shown to the message deleted later.
    const QList<QByteArray> ids = multiLine(POP3Command::UIDL(), &ok);
    uidls = QList<QByteArray>(count);
    for (const QByteArray &line : ids) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const int number = fields.value(0).toInt();
        if (number >= 1 && number <= count && fields.size() >= 2)
            uidls[number - 1] = fields.at(1);
    }
    return true;
}

bool Pop3Session::isOpen() const
{
    return d->connected();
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
    if (!d->service)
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
    if (!d->service)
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
    if (!d->service)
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
    // No deletion is ever pending here, so the QUIT VMime sends commits nothing.
    d->close();
}
