#include "mail/store/MailSender.h"

#include "mail/store/AttachmentZip.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

constexpr qint64 ProgressIntervalMs = 50;

QString megabytes(qint64 bytes)
{
    return QLocale::system().toString(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

MailSender::MailSender(const MailNetOptions &options)
    : m_session(std::make_unique<SmtpSession>(options))
{
    qRegisterMetaType<SendRequest>();
    qRegisterMetaType<SendReport>();
}

MailSender::~MailSender() = default;

void MailSender::cancel()
{
    m_session->cancel();
}

void MailSender::send(int ticket, const SendRequest &request)
{
    m_session->resetCancel();
    SendReport report;
    const auto stop = [&](const QString &why, int from) {
        report.stopped = why;
        report.notTried = request.addresses.mid(from);
    };
    const auto finish = [&] { emit finished(ticket, report); };

    // Every file must be there before anything is packed or sent.
    QStringList missing;
    for (const QString &file : request.files)
        if (!QFileInfo(file).isFile())
            missing << file;
    if (!missing.isEmpty()) {
        stop(QStringLiteral("These attachments cannot be found:\n%1").arg(missing.join(QLatin1Char('\n'))), 0);
        return finish();
    }

    QStringList attached = request.files;
    AttachmentZip::Target zip;
    if (request.zip && !request.files.isEmpty()) {
        emit progress(ticket, (request.files.size() == 1 ? QStringLiteral("Packing 1 file") : QStringLiteral("Packing %1 files").arg(request.files.size())), 0, 0);
        zip = AttachmentZip::target(request.zipField, request.files, request.tempFolder);
        QString problem = zip.problem;
        if (problem.isEmpty() && !AttachmentZip::write(zip.path, request.files, &problem))
            zip.ours = false; // nothing was made
        if (!problem.isEmpty()) {
            stop(problem, 0);
            return finish();
        }
        report.zipFile = zip.path;
        attached = {zip.path};
    }
    // A zip the program named is its own to remove once sent.
    const auto removeZip = [&] {
        if (zip.ours)
            QFile::remove(zip.path);
    };

    const OutgoingMail mail(request.from, request.subject, request.text, attached, request.fromName, request.thread);
    if (!mail.problem().isEmpty()) {
        stop(mail.problem(), 0);
        removeZip();
        return finish();
    }

    emit progress(ticket, QStringLiteral("Connecting to %1").arg(request.server.host), 0, 0);
    if (!m_session->open(request.server)) {
        report.cancelled = m_session->failure() == SmtpSession::Failure::Cancelled;
        report.certificate = m_session->refusedCertificate();
        stop(m_session->errorText(), 0);
        removeZip();
        return finish();
    }
    const qint64 limit = m_session->sizeLimit() > 0 ? m_session->sizeLimit() : request.defaultSizeLimit;
    for (int i = 0; i < request.addresses.size(); ++i) {
        const QString &address = request.addresses.at(i);
        const QByteArray message = mail.forRecipient(address);
        if (message.size() > limit) {
            stop(QStringLiteral("The message comes to %1 with its attachments, more than the %2 the server takes.")
                     .arg(megabytes(message.size()), megabytes(limit)),
                 i);
            break;
        }
        const QString what = request.addresses.size() > 1
            ? QStringLiteral("Sending to %1 (%2 of %3)").arg(address.trimmed()).arg(i + 1).arg(request.addresses.size())
            : QStringLiteral("Sending to %1").arg(address.trimmed());
        emit progress(ticket, what, 0, message.size());
        // The window hears of the bytes a few times a second, not for every block.
        QElapsedTimer sinceTold;
        sinceTold.start();
        const auto tell = [&](qint64 done, qint64 total) {
            if (done < total && sinceTold.elapsed() < ProgressIntervalMs)
                return;
            sinceTold.restart();
            emit progress(ticket, what, done, total);
        };
        const bool sent =
            m_session->send(mail.senderAddress(), OutgoingMail::mailbox(address).address.toUtf8(), message, tell);
        if (sent) {
            report.sent << address;
            emit sentTo(ticket, address);
        } else if (m_session->failure() == SmtpSession::Failure::Rejected) {
            report.failed.append({address, m_session->errorText()});
        } else {
            report.cancelled = m_session->failure() == SmtpSession::Failure::Cancelled;
            report.failed.append({address, m_session->errorText()});
            stop(m_session->errorText(), i + 1);
            break;
        }
    }
    m_session->close();
    removeZip();
    finish();
}
