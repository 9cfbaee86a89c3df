#include "mail/store/OutgoingMail.h"

#include "mail/store/MailNet.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>

namespace {

// An address the program sends to: something before and after one "@", nothing that
// would change the meaning of a header or an SMTP command.
bool isAddress(const QString &address)
{
    static const QRegularExpression form(QStringLiteral(R"(^[^\s@<>()\[\]\\,;:"]+@[^\s@<>()\[\]\\,;:"]+$)"));
    if (!form.match(address).hasMatch())
        return false;
    const QString domain = address.section(QLatin1Char('@'), 1);
    return !domain.startsWith(QLatin1Char('.')) && !domain.endsWith(QLatin1Char('.')) && !domain.contains(QLatin1String(".."));
}

vmime::text words(const QString &value)
{
    return *vmime::text::newFromString(value.toStdString(), vmime::charset(vmime::charsets::UTF_8));
}

// A display name is one word on the wire, so that its blanks survive encoding.
vmime::shared_ptr<vmime::mailbox> vmimeMailbox(const OutgoingMail::Mailbox &box)
{
    const vmime::emailAddress address(box.address.toStdString());
    if (box.name.trimmed().isEmpty())
        return vmime::make_shared<vmime::mailbox>(address);
    bool ascii = true;
    for (const QChar c : box.name)
        ascii = ascii && c.unicode() < 0x80;
    const vmime::charset charset(ascii ? vmime::charsets::US_ASCII : vmime::charsets::UTF_8);
    return vmime::make_shared<vmime::mailbox>(vmime::text(vmime::word(box.name.toStdString(), charset)), address);
}

} // namespace

struct OutgoingMail::Private
{
    QString problem;
    Mailbox from;
    vmime::shared_ptr<vmime::message> message;
};

OutgoingMail::Mailbox OutgoingMail::mailbox(const QString &typed, QString *problem)
{
    const auto refuse = [problem, &typed](const QString &why) {
        if (problem)
            *problem = why.arg(typed.trimmed());
        return Mailbox();
    };
    for (const QChar c : typed)
        if (c.category() == QChar::Other_Control)
            return refuse(QStringLiteral("\"%1\" holds a line break or another control character."));
    Mailbox box;
    static const QRegularExpression named(QStringLiteral(R"(^\s*(.*?)\s*<([^<>]*)>\s*$)"));
    const QRegularExpressionMatch match = named.match(typed);
    if (match.hasMatch()) {
        box.name = match.captured(1);
        if (box.name.size() >= 2 && box.name.startsWith(QLatin1Char('"')) && box.name.endsWith(QLatin1Char('"')))
            box.name = box.name.mid(1, box.name.size() - 2);
        box.address = match.captured(2).trimmed();
    } else {
        box.address = typed.trimmed();
    }
    if (!isAddress(box.address))
        return refuse(QStringLiteral("\"%1\" is not an e-mail address."));
    if (problem)
        problem->clear();
    return box;
}

QString OutgoingMail::headerProblem(const QString &field, const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
            return QStringLiteral("The %1 holds a line break or another control character, which a message header "
                                  "cannot carry.")
                .arg(field);
    return QString();
}

OutgoingMail::Thread OutgoingMail::replyTo(const QByteArray &messageId, const QByteArrayList &references)
{
    // An id is one word of printable ASCII: anything else in a received header is
    // left out rather than written into ours.
    const auto fit = [](const QByteArray &id) {
        return !id.isEmpty() && id.size() <= 250
            && std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 127 && c != '<' && c != '>'; });
    };
    Thread thread;
    if (!fit(messageId))
        return thread;
    thread.inReplyTo = messageId;
    for (const QByteArray &id : references)
        if (fit(id) && id != messageId)
            thread.references << id;
    thread.references << messageId;
    return thread;
}

QString OutgoingMail::display(const Mailbox &box)
{
    // A name without an address sends nothing: an account not set up shows no sender.
    if (box.address.trimmed().isEmpty() || box.name.trimmed().isEmpty())
        return box.address.trimmed();
    return box.name.trimmed() + QStringLiteral(" <") + box.address.trimmed() + QLatin1Char('>');
}

OutgoingMail::OutgoingMail(const QString &from, const QString &subject, const QString &text, const QStringList &files,
                           const QString &fromName, const Thread &thread)
    : d(std::make_unique<Private>())
{
    MailNet::setUpVmime();
    QString problem;
    d->from = mailbox(from, &problem);
    if (!problem.isEmpty()) {
        d->problem = QStringLiteral("The From address: %1").arg(problem);
        return;
    }
    if (!fromName.trimmed().isEmpty()) {
        d->problem = headerProblem(QStringLiteral("account name"), fromName);
        if (!d->problem.isEmpty())
            return;
        d->from.name = fromName.trimmed();
    }
    d->problem = headerProblem(QStringLiteral("Subject"), subject);
    if (!d->problem.isEmpty())
        return;
    try {
        vmime::messageBuilder builder;
        builder.setExpeditor(*vmimeMailbox(d->from));
        // The builder wants a recipient; each copy written out names its own.
        builder.getRecipients().appendAddress(vmime::make_shared<vmime::mailbox>(vmime::emailAddress("to", "invalid")));
        builder.setSubject(words(subject));
        // The text as the user wrote it, with the line ends of the wire.
        QString body = text;
        body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        body.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        builder.getTextPart()->setCharset(vmime::charset(vmime::charsets::UTF_8));
        builder.getTextPart()->setText(vmime::make_shared<vmime::stringContentHandler>(body.toStdString()));
        const QMimeDatabase types;
        for (const QString &file : files) {
            const QFileInfo info(file);
            if (!info.isFile() || !info.isReadable()) {
                d->problem = QStringLiteral("The attachment %1 cannot be read.").arg(file);
                return;
            }
            const QString type = types.mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
            auto attachment = vmime::make_shared<vmime::fileAttachment>(
                QFile::encodeName(info.absoluteFilePath()).toStdString(), vmime::mediaType(type.toStdString()));
            attachment->getFileInfo().setFilename(vmime::word(info.fileName().toStdString(), vmime::charsets::UTF_8));
            builder.appendAttachment(attachment);
        }
        d->message = builder.construct();
        const vmime::shared_ptr<vmime::header> header = d->message->getHeader();
        header->ReplyTo()->setValue(vmimeMailbox(d->from));
        if (!thread.inReplyTo.isEmpty()) {
            const auto ids = [](const QByteArrayList &list) {
                auto sequence = vmime::make_shared<vmime::messageIdSequence>();
                for (const QByteArray &one : list)
                    sequence->appendMessageId(vmime::make_shared<vmime::messageId>(one.toStdString()));
                return sequence;
            };
            header->InReplyTo()->setValue(ids({thread.inReplyTo}));
            header->References()->setValue(ids(thread.references));
        }
        header->UserAgent()->setValue(vmime::text("Kavimo"));
    } catch (const vmime::exception &e) {
        d->problem = QStringLiteral("The message could not be made: %1").arg(QString::fromLocal8Bit(e.what()));
    }
}

OutgoingMail::~OutgoingMail() = default;

QString OutgoingMail::problem() const
{
    return d->problem;
}

QByteArray OutgoingMail::senderAddress() const
{
    return d->from.address.toUtf8();
}

QByteArray OutgoingMail::forRecipient(const QString &to) const
{
    if (!d->message)
        return QByteArray();
    vmime::addressList recipients;
    recipients.appendAddress(vmimeMailbox(mailbox(to)));
    const vmime::shared_ptr<vmime::header> header = d->message->getHeader();
    header->To()->setValue(recipients);
    // Each copy is a message of its own, and a reply to one must not thread with the
    // others. The id names the sender's own domain, not this computer's name, which
    // says nothing to the receiver and may be "localhost".
    vmime::messageId id = vmime::messageId::generateId();
    id.setRight(d->from.address.section(QLatin1Char('@'), 1).toStdString());
    header->MessageId()->setValue(id);
    std::string wire;
    vmime::utility::outputStreamStringAdapter out(wire);
    d->message->generate(out);
    return QByteArray::fromStdString(wire);
}
