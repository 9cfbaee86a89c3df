#include "mail/store/MailWorker.h"

#include "common/LineFile.h"
#include "mail/store/AttachmentFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The most of one message that is retrieved.
constexpr qint64 MessageLimit = qint64(100) << 20;

bool sameServer(const Pop3Server &a, const Pop3Server &b)
{
    return a.host.trimmed().compare(b.host.trimmed(), Qt::CaseInsensitive) == 0 && a.port == b.port
        && a.user == b.user && a.security == b.security;
}

} // namespace

MailWorker::MailWorker(const MailNetOptions &options, const Folders &folders)
    : m_session(std::make_unique<Pop3Session>(options))
    , m_folders(folders)
{
}

MailWorker::~MailWorker() = default;

void MailWorker::cancel()
{
    m_session->cancel();
}

bool MailWorker::sessionFor(const Pop3Server &server)
{
    if (m_session->isOpen() && sameServer(m_session->server(), server))
        return true;
    return m_session->open(server);
}

void MailWorker::loadHeaders(int ticket, const Pop3Server &server)
{
    m_session->resetCancel();
    if (!m_session->open(server)) {
        if (const QByteArray refused = m_session->refusedCertificate(); !refused.isEmpty())
            emit certificateRefused(ticket, refused);
        emit headersDone(ticket, false, m_session->errorText());
        return;
    }
    const int count = m_session->messageCount();
    emit connected(ticket, count);
    const bool ok = count == 0 || m_session->fetchHeaders(1, count, [this, ticket](const QList<Pop3Header> &batch) {
        QList<MailHeaderEntry> entries;
        entries.reserve(batch.size());
        for (const Pop3Header &header : batch) {
            const MailMessage read = MailMessage::parseHeader(header.text);
            entries << MailHeaderEntry{header.number, header.uidl, read.sender, read.subject, read.recipients, read.date};
        }
        emit headersArrived(ticket, entries);
    });
    emit headersDone(ticket, ok, ok ? QString() : m_session->errorText());
}

void MailWorker::retrieve(int ticket, const Pop3Server &server, const QByteArray &uidl, int number)
{
    m_session->resetCancel();
    if (!sessionFor(server)) {
        emit retrieveFailed(ticket, m_session->errorText());
        return;
    }
    // The number a header was listed under may name another message in a later
    // session; its unique id does not.
    const int current = uidl.isEmpty() ? number : m_session->numberOf(uidl);
    if (current == 0) {
        emit retrieveFailed(ticket, QStringLiteral("The message is no longer on the server."));
        return;
    }
    QByteArray raw;
    if (!m_session->retrieve(current, &raw, MessageLimit)) {
        emit retrieveFailed(ticket, m_session->errorText());
        return;
    }
    emit retrieved(ticket, layOut(current, raw));
}

ShownMessage MailWorker::layOut(int number, const QByteArray &raw)
{
    ShownMessage shown;
    shown.number = number;
    shown.message = MailMessage::parse(raw);
    const AttachmentFolder attachments(m_folders.attachments);
    QStringList problems;
    bool havePlain = false;
    bool haveHtml = false;
    for (const MailPart &part : shown.message.parts) {
        if (part.kind == MailPart::Kind::Text) {
            shown.hasText = true;
            bool &taken = part.html ? haveHtml : havePlain;
            if (taken) {
                ++shown.textsLeftOut;
                continue;
            }
            taken = true;
            (part.html ? shown.html : shown.plain) = part.text;
            continue;
        }
        QString problem;
        const QString path = attachments.save(part.fileName, part.content, &problem, part.mimeType);
        if (path.isEmpty()) {
            problems << problem;
            continue;
        }
        shown.attachments << path;
        shown.zipFile = path;
        if (QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
            // The unpacked files take the place of everything listed so far.
            const AttachmentFolder::Unpacked unpacked = attachments.unzip(path);
            shown.attachments = unpacked.files;
            const QString report = unpacked.report(QFileInfo(path).fileName());
            if (!report.isEmpty())
                problems << report;
        }
    }
    shown.problem = problems.join(QStringLiteral("\n\n"));
    if (shown.hasText) {
        QFile::remove(m_folders.messageText);
        QString error;
        LineFile::write(m_folders.messageText,
                        shown.viewText().split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))), &error);
    }
    return shown;
}

void MailWorker::remove(int ticket, const Pop3Server &server, const QByteArray &uidl)
{
    m_session->resetCancel();
    if (!sessionFor(server)) {
        emit removed(ticket, false, m_session->errorText());
        return;
    }
    const int number = m_session->numberOf(uidl);
    if (number == 0) {
        emit removed(ticket, false, QStringLiteral("The message is no longer on the server."));
        return;
    }
    const bool ok = m_session->remove(number, uidl);
    emit removed(ticket, ok, ok ? QString() : m_session->errorText());
}

void MailWorker::endSession()
{
    m_session->close();
}
