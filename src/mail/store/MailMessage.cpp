#include "mail/store/MailMessage.h"

#include <QStringDecoder>

#include <vmime/vmime.hpp>

#include <algorithm>

namespace {

const vmime::charset Utf8(vmime::charsets::UTF_8);

QString decodeText(const QByteArray &raw, const vmime::charset &charset);

QString unicode(const vmime::word &word)
{
    const std::string &buffer = word.getBuffer();
    const bool eightBit = std::any_of(buffer.begin(), buffer.end(), [](char c) { return c & 0x80; });
    const vmime::charset &charset = word.getCharset();
    const bool ascii = charset == vmime::charset(vmime::charsets::US_ASCII);
    // Most header text needs no converter at all: a header list of thousands reads fast.
    if (!eightBit && (ascii || charset == Utf8))
        return QString::fromLatin1(buffer.data(), qsizetype(buffer.size()));
    if (charset == Utf8)
        return QString::fromUtf8(buffer.data(), qsizetype(buffer.size()));
    // VMime takes header text that is not an encoded word for US-ASCII, which makes
    // every 8-bit byte a replacement character. Such text is UTF-8 today (RFC 6532),
    // or from older programs Windows-1252.
    if (ascii) {
        const QByteArray raw = QByteArray::fromStdString(buffer);
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString utf8 = decoder.decode(raw);
        return decoder.hasError() ? decodeText(raw, vmime::charset("windows-1252")) : utf8;
    }
    return QString::fromStdString(word.getConvertedText(Utf8));
}

QString unicode(const vmime::text &text)
{
    QString joined;
    for (size_t i = 0; i < text.getWordCount(); ++i)
        joined += unicode(*text.getWordAt(i));
    return joined;
}

QString display(const vmime::mailbox &mailbox)
{
    // The address as it reads, not in its encoded form: "jürgen@bücher.test".
    const QString address = MailMessage::shownLine(unicode(mailbox.getEmail().toText()));
    const QString name = MailMessage::shownLine(unicode(mailbox.getName()));
    return name.isEmpty() ? address : name + QStringLiteral(" <") + address + QLatin1Char('>');
}

QString display(const vmime::addressList &list)
{
    QStringList shown;
    for (const auto &address : list.getAddressList()) {
        if (auto mailbox = vmime::dynamicCast<const vmime::mailbox>(address)) {
            shown << display(*mailbox);
        } else if (auto group = vmime::dynamicCast<const vmime::mailboxGroup>(address)) {
            for (const auto &member : group->getMailboxList())
                shown << display(*member);
        }
    }
    return shown.join(QStringLiteral(", "));
}

QByteArray bytes(const vmime::contentHandler &content)
{
    std::string decoded;
    vmime::utility::outputStreamStringAdapter out(decoded);
    content.extract(out);
    return QByteArray::fromStdString(decoded);
}

QString decodeText(const QByteArray &raw, const vmime::charset &charset)
{
    std::string converted;
    try {
        vmime::charset::convert(raw.toStdString(), converted, charset, Utf8);
        return QString::fromStdString(converted);
    } catch (const vmime::exception &) {
        // A character set nobody knows: what reads as UTF-8 does, the rest shows as
        // replacement characters.
        return QString::fromUtf8(raw);
    }
}

void readHeader(const vmime::header &header, MailMessage &message)
{
    if (auto from = header.findField(vmime::fields::FROM))
        if (auto mailbox = vmime::dynamicCast<const vmime::mailbox>(from->getValue()))
            message.sender = display(*mailbox);
    if (auto to = header.findField(vmime::fields::TO))
        if (auto list = vmime::dynamicCast<const vmime::addressList>(to->getValue()))
            message.recipients = display(*list);
    if (auto subject = header.findField(vmime::fields::SUBJECT))
        if (auto text = vmime::dynamicCast<const vmime::text>(subject->getValue()))
            message.subject = MailMessage::shownLine(unicode(*text));
    if (auto date = header.findField(vmime::fields::DATE))
        if (auto when = vmime::dynamicCast<const vmime::datetime>(date->getValue()))
            message.date = QDateTime(QDate(when->getYear(), when->getMonth(), when->getDay()),
                                     QTime(when->getHour(), when->getMinute(), when->getSecond()),
                                     Qt::OffsetFromUTC, when->getZone() * 60);
    // What a reply needs to thread under this message.
    if (auto id = header.findField(vmime::fields::MESSAGE_ID))
        if (auto value = vmime::dynamicCast<const vmime::messageId>(id->getValue()))
            message.messageId = QByteArray::fromStdString(value->getId());
    if (auto references = header.findField(vmime::fields::REFERENCES))
        if (auto ids = vmime::dynamicCast<const vmime::messageIdSequence>(references->getValue()))
            for (const auto &id : ids->getMessageIdList())
                message.references << QByteArray::fromStdString(id->getId());
}

bool isText(const vmime::mediaType &type)
{
    return type.getType() == vmime::mediaTypes::TEXT
        && (type.getSubType() == vmime::mediaTypes::TEXT_PLAIN || type.getSubType() == vmime::mediaTypes::TEXT_HTML);
}

void readParts(const vmime::shared_ptr<const vmime::bodyPart> &part, MailMessage &message, int depth)
{
    const vmime::body &body = *part->getBody();
    // Deeper than any real message nests: what is below is left out.
    if (depth > 32)
        return;
    if (body.getPartCount() > 0) {
        for (const auto &child : body.getPartList())
            readParts(child, message, depth + 1);
        return;
    }
    const auto &shared = part;
    const unsigned options = vmime::attachmentHelper::INLINE_OBJECTS;
    const vmime::mediaType type = body.getContentType();
    MailPart read;
    if (auto id = part->getHeader()->findField(vmime::fields::CONTENT_ID))
        if (auto messageId = vmime::dynamicCast<const vmime::messageId>(id->getValue()))
            read.contentId = QByteArray::fromStdString(messageId->getId());
    read.mimeType = QByteArray::fromStdString(type.generate());
    if (isText(type) && !vmime::attachmentHelper::isBodyPartAnAttachment(shared, options)) {
        read.kind = MailPart::Kind::Text;
        read.html = type.getSubType() == vmime::mediaTypes::TEXT_HTML;
        read.text = decodeText(bytes(*body.getContents()), body.getCharset());
    } else {
        read.kind = MailPart::Kind::Attachment;
        if (auto attachment = vmime::attachmentHelper::getBodyPartAttachment(shared, options))
            read.fileName = unicode(attachment->getName());
        read.content = bytes(*body.getContents());
        // A part with neither name nor content, as a damaged message leaves, is nothing.
        if (read.fileName.isEmpty() && read.content.isEmpty())
            return;
    }
    message.parts << read;
}

} // namespace

MailMessage MailMessage::parse(const QByteArray &raw)
{
    MailMessage message;
    try {
        auto parsed = vmime::make_shared<vmime::message>();
        parsed->parse(raw.toStdString());
        readHeader(*parsed->getHeader(), message);
        const vmime::body &body = *parsed->getBody();
        const vmime::mediaType type = body.getContentType();
        // One plain text is the body; anything else, an HTML page too, is a part.
        if (body.getPartCount() == 0 && (type.getType() == vmime::mediaTypes::TEXT || !body.getContents()->getLength())
            && type.getSubType() != vmime::mediaTypes::TEXT_HTML
            && !vmime::attachmentHelper::isBodyPartAnAttachment(parsed))
            message.body = decodeText(bytes(*body.getContents()), body.getCharset());
        else
            readParts(parsed, message, 0);
    } catch (const vmime::exception &) {
        // What was read before the damage stays.
    } catch (const std::exception &) {
    }
    return message;
}

MailMessage MailMessage::parseHeader(const QByteArray &raw)
{
    MailMessage message;
    try {
        vmime::header header;
        header.parse(raw.toStdString());
        readHeader(header, message);
    } catch (const vmime::exception &) {
    } catch (const std::exception &) {
    }
    return message;
}

const MailPart *MailMessage::partById(const QByteArray &contentId) const
{
    for (const MailPart &part : parts) {
        if (!contentId.isEmpty() && part.contentId == contentId)
            return &part;
    }
    return nullptr;
}

QString MailMessage::shownLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    bool broken = false; // a line break or tab just became a blank
    for (const QChar c : text) {
        const bool breaks = c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')
            || c == QLatin1Char('\v') || c == QLatin1Char('\f') || c == QChar(0x85) || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
        if (breaks) {
            if (!broken)
                line += QLatin1Char(' ');
            broken = true;
        } else if (c.category() != QChar::Other_Control) {
            line += c;
            broken = false;
        }
    }
    return line.trimmed();
}
