#include "TestMessages.h"

#include <QTemporaryDir>
#include <QFile>

#include <vmime/vmime.hpp>
#include <zip.h>

#include <sys/stat.h>

const QString TestMessages::From = QStringLiteral("Sender <sender@kavimo.test>");
const QString TestMessages::To = QStringLiteral("reader@kavimo.test");

namespace {

vmime::shared_ptr<vmime::contentHandler> content(const QByteArray &bytes)
{
    return vmime::make_shared<vmime::stringContentHandler>(bytes.toStdString());
}

vmime::mailbox mailbox(const QString &text)
{
    vmime::mailbox parsed;
    parsed.parse(text.toStdString());
    return parsed;
}

QByteArray generate(vmime::messageBuilder &builder)
{
    return QByteArray::fromStdString(builder.construct()->generate());
}

void header(vmime::messageBuilder &builder, const QString &subject, const QString &from)
{
    builder.setExpeditor(mailbox(from));
    builder.getRecipients().appendAddress(vmime::make_shared<vmime::mailbox>(TestMessages::To.toStdString()));
    builder.setSubject(vmime::text(subject.toStdString(), vmime::charsets::UTF_8));
}

} // namespace

QByteArray TestMessages::plain(const QString &subject, const QString &text, const QString &from)
{
    vmime::messageBuilder builder;
    header(builder, subject, from);
    builder.getTextPart()->setCharset(vmime::charsets::UTF_8);
    builder.getTextPart()->setText(content(text.toUtf8()));
    return generate(builder);
}

QByteArray TestMessages::mixed(const QString &subject, const QString &plain, const QString &html,
                               const QList<File> &attachments, const QList<File> &inlineObjects)
{
    vmime::messageBuilder builder;
    header(builder, subject, From);
    if (html.isEmpty()) {
        builder.getTextPart()->setCharset(vmime::charsets::UTF_8);
        builder.getTextPart()->setText(content(plain.toUtf8()));
    } else {
        builder.constructTextPart(vmime::mediaType(vmime::mediaTypes::TEXT, vmime::mediaTypes::TEXT_HTML));
        auto part = vmime::dynamicCast<vmime::htmlTextPart>(builder.getTextPart());
        part->setCharset(vmime::charsets::UTF_8);
        QString markup = html;
        for (const File &object : inlineObjects) {
            auto embedded = part->addObject(content(object.content), vmime::encoding("base64"),
                                            vmime::mediaType(object.type.toStdString()));
            markup.replace(QLatin1String("cid:") + object.name, QString::fromStdString(embedded->getReferenceId()));
        }
        part->setText(content(markup.toUtf8()));
        if (!plain.isEmpty())
            part->setPlainText(content(plain.toUtf8()));
    }
    for (const File &file : attachments)
        builder.appendAttachment(vmime::make_shared<vmime::fileAttachment>(
            content(file.content), vmime::word(file.name.toStdString(), vmime::charsets::UTF_8),
            vmime::mediaType(file.type.toStdString())));
    return generate(builder);
}

QByteArray TestMessages::zip(const QList<ZipEntry> &entries)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("made.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    QList<QByteArray> kept; // libzip reads the buffers when it closes
    for (const ZipEntry &entry : entries) {
        kept << entry.content;
        zip_source_t *source = zip_source_buffer(archive, kept.constLast().constData(), zip_uint64_t(kept.constLast().size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        if (entry.link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    zip_close(archive);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
