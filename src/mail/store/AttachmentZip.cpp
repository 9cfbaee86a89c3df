/*
 * Chooses where a message's attachments are zipped and writes that zip with libzip. target uses
 * the Zip File field as typed when it names a free path in a writable folder. Otherwise it builds
 * a free name from that field or from the first attachment, and marks it ours. write opens the
 * archive with ZIP_EXCL, so an existing file is never opened. On any later failure it discards the
 * archive and removes the path.
 */
#include "mail/store/AttachmentZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

namespace {

// Every zip name that freeName builds ends in this suffix, letter case included, and existence is
// checked under exactly that spelling.
const QString ZipSuffix = QStringLiteral(".Zip");

// The path with " (n)" before its ".Zip", for the first n from 2 that is free.
QString freeName(const QString &folder, const QString &stem)
{
    QString path = QDir(folder).filePath(stem + ZipSuffix);
    // A name held by a link, even a broken one, counts as taken. Example: with "Report.Zip" and
    // "Report (2).Zip" both present, stem "Report" gives "Report (3).Zip".
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 (%2)").arg(stem).arg(n) + ZipSuffix);
    return path;
}

bool writable(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

// Matches extensions whose content is usually compressed already, so deflating it again gains
// little. The comparison ignores case, so "PHOTO.JPG" matches.
bool packedAlready(const QString &name)
{
    static const QSet<QString> packed = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("zip"), QStringLiteral("gz"), QStringLiteral("tgz"),
        QStringLiteral("bz2"), QStringLiteral("xz"), QStringLiteral("7z"), QStringLiteral("rar"),
        QStringLiteral("zst"), QStringLiteral("mp3"), QStringLiteral("mp4"), QStringLiteral("m4a"),
        QStringLiteral("ogg"), QStringLiteral("webm"), QStringLiteral("mkv"), QStringLiteral("avi"),
        QStringLiteral("mov"), QStringLiteral("pdf"), QStringLiteral("docx"), QStringLiteral("xlsx"),
        QStringLiteral("pptx"), QStringLiteral("odt"), QStringLiteral("ods"), QStringLiteral("jar")};
    return packed.contains(QFileInfo(name).suffix().toLower());
}

QString zipError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

AttachmentZip::Target AttachmentZip::target(const QString &chosen, const QStringList &files, const QString &tempFolder)
{
    Target target;
    const QString typed = chosen.trimmed();
    const QFileInfo typedInfo(typed);
    // Only a path that nothing occupies, not even a dangling link, is used as typed. A taken path
    // falls through and lends only its name and folder to the generated one.
    if (!typed.isEmpty() && !typedInfo.exists() && !typedInfo.isSymLink()) {
        if (!writable(typedInfo.absolutePath())) {
            target.problem = QStringLiteral("The zip file %1 cannot be made: its folder cannot be written.").arg(typed);
            return target;
        }
        target.path = typedInfo.absoluteFilePath();
        return target;
    }
    // Named after the field's file when that is taken, else after the first attachment.
    const QFileInfo first(typed.isEmpty() ? files.value(0) : typed);
    // The stem is the file name up to its first ".", so "Report.final.pdf" gives "Report". A name
    // starting with "." gives an empty stem, and so does an empty list with an empty field, since
    // value(0) is then empty; both get the fallback.
    QString stem = first.fileName().section(QLatin1Char('.'), 0, 0);
    if (stem.isEmpty())
        stem = QStringLiteral("Attachments");
    // tempFolder is used without checking whether it can be written.
    const QString folder = writable(first.absolutePath()) ? first.absolutePath() : tempFolder;
    target.path = freeName(folder, stem);
    // Only names chosen here are marked ours; a typed new path keeps its zip after sending.
    target.ours = true;
    return target;
}

bool AttachmentZip::write(const QString &path, const QStringList &files, QString *problem)
{
    int code = 0;
    // ZIP_EXCL makes the open fail when path already exists. This is what lets fail remove the
    // path without losing a file that was there before.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        *problem = QStringLiteral("The zip file %1 could not be made: %2").arg(path, QString::fromLocal8Bit(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return false;
    }
    const auto fail = [&](const QString &why) {
        *problem = QStringLiteral("The zip file %1 could not be made: %2").arg(path, why);
        zip_discard(archive);
        QFile::remove(path); // never there before: zip_open was told to make it new
        return false;
    };
    QSet<QString> names;
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (!info.isFile())
            return fail(QStringLiteral("%1 is not a file.").arg(file));
        QString name = info.fileName();
        // Names are compared lower-cased, so "a.txt" followed by "A.TXT" gives "A (2).TXT". The
        // number goes between completeBaseName and the last suffix, so a second "x.tar.gz" becomes
        // "x.tar (2).gz".
        for (int n = 2; names.contains(name.toLower()); ++n)
            name = info.completeBaseName() + QStringLiteral(" (%1)").arg(n)
                + (info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix());
        names.insert(name.toLower());
        // Offset 0 and length 0 take the whole file. libzip reads it when the archive is closed,
        // not here.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(info.absoluteFilePath()).constData(), 0, 0);
        if (!source)
            return fail(zipError(archive));
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // A source that zip_file_add did not accept remains the caller's to free; once added, the
        // archive owns it.
        if (index < 0) {
            zip_source_free(source);
            return fail(zipError(archive));
        }
        // The method is chosen from the name as stored, including any " (n)" added above.
        const bool store = packedAlready(name);
        zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 6);
    }
    // The files are actually read at this point. A file that became unreadable after it was added
    // makes the close fail, and no zip is left.
    if (zip_close(archive) != 0)
        return fail(zipError(archive));
    if (!QFileInfo::exists(path)) { // libzip writes nothing for an empty archive
        *problem = QStringLiteral("The zip file %1 could not be made: there were no files to pack.").arg(path);
        return false;
    }
    return true;
}
