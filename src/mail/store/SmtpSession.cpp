#include "mail/store/SmtpSession.h"

#include "mail/store/MailNet.h"

#include <vmime/vmime.hpp>
#include <vmime/net/smtp/SMTPConnection.hpp>
#include <vmime/net/smtp/SMTPExceptions.hpp>
#include <vmime/net/smtp/SMTPTransport.hpp>
#include <vmime/utility/inputStreamByteBufferAdapter.hpp>

using vmime::net::smtp::SMTPCommandError;
using vmime::net::smtp::SMTPTransport;
using Failure = SmtpSession::Failure;
using MailNet::text;

namespace {

// Hands VMime's progress on to the caller, as bytes of the message written.
class ProgressAdapter : public vmime::utility::progressListener
{
public:
    ProgressAdapter(const SmtpSession::Progress &progress, qint64 total) : m_progress(progress), m_total(total) {}
    void start(const size_t) override { tell(0); }
    void progress(const size_t current, const size_t) override { tell(qint64(current)); }
    void stop(const size_t) override { tell(m_total); }

private:
    void tell(qint64 done)
    {
        if (m_progress)
            m_progress(qMin(done, m_total), m_total);
    }

    const SmtpSession::Progress &m_progress;
    qint64 m_total;
};

bool startsWith(const std::string &value, const char *prefix)
{
    return value.rfind(prefix, 0) == 0;
}

} // namespace

struct SmtpSession::Private : MailNet::ServiceSession<SMTPTransport>
{
    Private() : ServiceSession("STARTTLS") {}

    SmtpServer server;

    void connect(bool authenticate)
    {
        ServiceSession::connect(server, "transport", "smtp", "smtps",
                                [authenticate](vmime::propertySet &properties, const std::string &prefix) {
                                    properties[prefix + "options.need-authentication"] = authenticate;
                                    properties[prefix + "options.sasl"] = true;
                                    properties[prefix + "options.sasl.fallback"] = false;
                                    properties[prefix + "options.pipelining"] = true;
                                    properties[prefix + "options.chunking"] = false;
                                });
    }
};

SmtpSession::SmtpSession(const MailNetOptions &options)
    : d(std::make_unique<Private>())
{
    d->setUp(options);
    keep(d.get());
}

SmtpSession::~SmtpSession()
{
    close();
}

bool SmtpSession::open(const SmtpServer &server)
{
    close();
    d->server = server;
    // A server that offers no login takes mail without one; a new connection under
    // the same rules.
    const bool authenticate = server.login && !server.user.trimmed().isEmpty();
    return d->open(
        server, authenticate, [this](bool login) { d->connect(login); },
        [authenticate](const std::string &why) { return authenticate && startsWith(why, "No SASL mechanism"); });
}

bool SmtpSession::isOpen() const
{
    return d->connected();
}

qint64 SmtpSession::sizeLimit() const
{
    if (!d->service)
        return 0;
    std::vector<vmime::string> parameters;
    if (!d->service->getConnection()->hasExtension("SIZE", &parameters) || parameters.empty())
        return 0;
    return QByteArray::fromStdString(parameters.front()).toLongLong();
}

bool SmtpSession::send(const QByteArray &sender, const QByteArray &recipient, const QByteArray &message,
                       const Progress &progress)
{
    d->begin();
    if (!d->connected())
        return d->fail(Failure::Dropped, QStringLiteral("Not connected."));
    try {
        const vmime::mailbox from{vmime::emailAddress(sender.toStdString())};
        vmime::mailboxList to;
        to.appendMailbox(vmime::make_shared<vmime::mailbox>(vmime::emailAddress(recipient.toStdString())));
        vmime::utility::inputStreamByteBufferAdapter stream(reinterpret_cast<const vmime::byte_t *>(message.constData()),
                                                           size_t(message.size()));
        ProgressAdapter listener(progress, message.size());
        d->service->send(from, to, stream, size_t(message.size()), &listener);
        return true;
    } catch (const vmime::net::smtp::SMTPMessageSizeExceedsMaxLimitsException &) {
        d->failure = Failure::TooLarge;
        d->error = QStringLiteral("The server takes no message this large.");
        return false;
    } catch (const vmime::net::smtp::SMTPMessageSizeExceedsCurLimitsException &) {
        d->failure = Failure::TooLarge;
        d->error = QStringLiteral("The server has no room for a message this large now.");
        return false;
    } catch (const SMTPCommandError &e) {
        // A refused recipient, or a message refused after its data: the session stays
        // good for the next one. A refused sender refuses them all.
        const std::string command = e.command();
        const QString answer = text(e.response());
        if (startsWith(command, "RCPT") || (e.statusCode() >= 500 && startsWith(command, "DATA"))) {
            d->failure = Failure::Rejected;
            d->error = QStringLiteral("The server refused it: %1").arg(answer);
            return false;
        }
        return d->fail(Failure::Refused, QStringLiteral("The server answered: %1").arg(answer));
    } catch (const vmime::exception &e) {
        if (d->watch->why == Failure::Cancelled || d->watch->why == Failure::TimedOut)
            return d->failWith(e);
        return d->fail(Failure::Dropped, QStringLiteral("The server %1 closed the connection while the message was "
                                                        "being sent.")
                                             .arg(d->server.host));
    }
}

void SmtpSession::close()
{
    d->close();
}
