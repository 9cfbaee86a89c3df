/*
 * Writes attachments and the contents of zip files into folders on disk without replacing any file
 * already there. save() and unzip() both pass each file through SafeWrite, which writes a
 * temporary file beside the target and then either renames it to the first free numbered name or
 * takes an existing file with the same bytes. unzip() checks the archive as a whole against Limits
 * (entry count and declared total size), then each entry for a path leaving the folder, a link or
 * special file, or a size out of proportion to its packed size. It also counts the bytes actually
 * read against the same limits. Skipped entries are listed in heldBack, and an error that stops
 * unpacking goes into error.
 */
#include "mail/store/AttachmentFolder.h"

#include "common/FileNames.h"
#include "mail/store/MailMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryFile>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A real folder, not a link to one, created when missing; *made says it was.
bool makeFolder(const QString &path, bool *made = nullptr)
{
    // A link is refused even when it points at a folder, and an existing non-folder fails; *made
    // is set only on the mkdir path.
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    if (info.exists())
        return info.isDir();
    const bool ok = QDir().mkdir(path);
    if (made)
        *made = ok;
    return ok;
}

// Both regular files (not links) with the same bytes.
bool sameContent(const QString &a, const QString &b)
{
    const QFileInfo infoA(a);
    const QFileInfo infoB(b);
    if (infoA.isSymLink() || infoB.isSymLink() || !infoA.isFile() || !infoB.isFile() || infoA.size() != infoB.size())
        return false;
    QFile fileA(a);
    QFile fileB(b);
    if (!fileA.open(QIODevice::ReadOnly) || !fileB.open(QIODevice::ReadOnly))
        return false;
    while (!fileA.atEnd()) {
        if (fileA.read(65536) != fileB.read(65536))
            return false;
    }
    return true;
}

// name with " (n)" before its extension: "report (2).txt".
QString numbered(const QString &name, int n)
{
    // n below 2 leaves the name alone, so SafeWrite tries the plain name first. The last dot is
    // used, and only when it is not the first character: "archive.tar.gz" with n = 3 gives
    // "archive.tar (3).gz", and ".profile" gives ".profile (2)".
    if (n < 2)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype at = dot > 0 ? dot : name.size();
    return name.left(at) + QStringLiteral(" (%1)").arg(n) + name.mid(at);
}

// Writes into a new file beside target and moves it to target's name, or to the first
// free "name (n).ext" when another file has that name. The move never replaces
// anything, a link least of all; a file there with the same bytes is taken instead.
class SafeWrite
{
public:
    // The temporary file lives in the target's own folder, so the final rename stays on one file
    // system; QTemporaryFile removes it when m_file goes unless auto-remove is turned off.
    explicit SafeWrite(const QString &target)
        : m_target(target)
        , m_file(QFileInfo(target).absolutePath() + QLatin1String("/.kavimo-XXXXXX"))
    {
    }

    bool open() { return m_file.open(); }
    bool write(const char *data, qint64 size) { return m_file.write(data, size) == size; }
    // The path the file now has, or empty with the reason in *error.
    QString commit(QString *error)
    {
        if (!m_file.flush()) {
            *error = QStringLiteral("%1 could not be written: %2").arg(m_target, m_file.errorString());
            return QString();
        }
        m_file.close();
        const QFileInfo target(m_target);
        // Tries the plain name, then " (2)" up to " (9999)". An existing file with the same bytes
        // is taken as the result. Otherwise RENAME_NOREPLACE moves the file only onto a free name
        // and fails with EEXIST on a taken one, which moves on to the next number; any other error
        // ends the search.
        const QByteArray from = QFile::encodeName(m_file.fileName());
        for (int n = 1; n < 10000; ++n) {
            const QString path = target.absolutePath() + QLatin1Char('/') + numbered(target.fileName(), n);
            if (sameContent(m_file.fileName(), path))
                return path; // the temporary file goes with m_file
            if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(path).constData(), RENAME_NOREPLACE) == 0) {
                m_file.setAutoRemove(false);
                return path;
            }
            if (errno != EEXIST)
                break;
        }
        *error = QStringLiteral("%1 could not be written.").arg(m_target);
        return QString();
    }

private:
    QString m_target;
    QTemporaryFile m_file;
};

struct ZipArchive
{
    zip_t *archive = nullptr;
    ~ZipArchive()
    {
        if (archive)
            zip_discard(archive);
    }
};

struct ZipEntry
{
    zip_file_t *file = nullptr;
    ~ZipEntry()
    {
        if (file)
            zip_fclose(file);
    }
};

// The entry's path as folders and a file name inside the unpack folder; empty for an
// entry that would leave it.
QStringList safePath(const QString &name)
{
    // Backslashes count as separators. A leading "/" or a drive letter such as "C:" refuses the
    // whole entry, and so does any ".." part. "." and empty parts are dropped, so "a//./b.txt"
    // splits into a and b.txt. Each part then goes through attachmentName without a fallback, and
    // an empty result refuses the entry.
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path.at(1) == QLatin1Char(':')))
        return {};
    QStringList parts;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return {};
        if (part == QLatin1String("."))
            continue;
        const QString bare = FileNames::attachmentName(part, QString());
        if (bare.isEmpty())
            return {};
        parts << bare;
    }
    return parts;
}

// Only entries made on Unix are judged: the top 16 bits of the external attributes hold the mode,
// and any typed entry other than a regular file or a folder counts. A failed lookup, another
// system or a zero type lets the entry through.
bool isLinkOrSpecial(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return false;
    const mode_t mode = (attributes >> 16) & S_IFMT;
    return mode != 0 && mode != S_IFREG && mode != S_IFDIR;
}

} // namespace

AttachmentFolder::AttachmentFolder(const QString &folder)
    : m_folder(folder)
{
}

QString AttachmentFolder::nameForType(const QByteArray &type)
{
    // Only the part before ";" counts, lower-cased: "Image/PNG; name=x" gives the stem picture
    // plus the MIME database's preferred suffix, "picture.png"; a type it does not know gives the
    // bare stem.
    const QString mime = QString::fromLatin1(type).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    const QString kind = mime.section(QLatin1Char('/'), 0, 0);
    QString stem = QStringLiteral("attachment");
    if (kind == QLatin1String("image"))
        stem = QStringLiteral("picture");
    else if (kind == QLatin1String("text"))
        stem = QStringLiteral("text");
    else if (kind == QLatin1String("audio"))
        stem = QStringLiteral("sound");
    else if (kind == QLatin1String("video"))
        stem = QStringLiteral("video");
    else if (mime == QLatin1String("message/rfc822"))
        stem = QStringLiteral("message");
    const QMimeType known = QMimeDatabase().mimeTypeForName(mime);
    const QString suffix = known.isValid() ? known.preferredSuffix() : QString();
    return suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
}

QString AttachmentFolder::save(const QString &name, const QByteArray &content, QString *error,
                               const QByteArray &type) const
{
    // The fallback name built from the type is used only when attachmentName needs one. The folder
    // is made just before writing.
    const QString path = m_folder + QLatin1Char('/') + FileNames::attachmentName(name, nameForType(type));
    if (!makeFolder(m_folder)) {
        *error = QStringLiteral("The folder %1 could not be made.").arg(m_folder);
        return QString();
    }
    SafeWrite file(path);
    if (!file.open() || !file.write(content.constData(), content.size())) {
        *error = QStringLiteral("%1 could not be written.").arg(path);
        return QString();
    }
    // The path returned may differ from path: it is a numbered name when the plain one was taken,
    // or an existing file with the same bytes.
    return file.commit(error);
}

QString AttachmentFolder::Unpacked::report(const QString &zipName) const
{
    // Enough lines to tell what happened; a zip of thousands is summed up.
    constexpr int Listed = 15;
    QStringList lines;
    if (!heldBack.isEmpty()) {
        lines << QStringLiteral("Not unpacked from %1:").arg(MailMessage::shownLine(zipName));
        for (qsizetype i = 0; i < heldBack.size() && i < Listed; ++i)
            lines << QStringLiteral("    ") + heldBack.at(i);
        if (heldBack.size() > Listed)
            lines << QStringLiteral("    and %L1 more").arg(heldBack.size() - Listed);
    }
    if (!error.isEmpty())
        lines << error;
    return lines.join(QLatin1Char('\n'));
}

AttachmentFolder::Unpacked AttachmentFolder::unzip(const QString &zipPath) const
{
    return unzip(zipPath, Limits());
}

AttachmentFolder::Unpacked AttachmentFolder::unzip(const QString &zipPath, const Limits &limits) const
{
    Unpacked result;
    const QFileInfo zipInfo(zipPath);
    // The unpack folder sits beside the zip and is named after the text before the first dot:
    // "mail.2.zip" unpacks into "mail", and ".zip" into "zip".
    const QString base = zipInfo.fileName().section(QLatin1Char('.'), 0, 0);
    result.folder = zipInfo.absolutePath() + QLatin1Char('/') + (base.isEmpty() ? QStringLiteral("zip") : base);

    int code = 0;
    ZipArchive zip;
    zip.archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip.archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        result.error = QStringLiteral("%1 is not a zip that can be read: %2")
                           .arg(zipInfo.fileName(), QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return result;
    }

    const zip_int64_t count = zip_get_num_entries(zip.archive, 0);
    if (count > limits.entries) {
        result.error = QStringLiteral("%1 holds more than %2 files; it was not unpacked.")
                           .arg(zipInfo.fileName())
                           .arg(limits.entries);
        return result;
    }
    qint64 declared = 0;
    // The sizes declared in the archive are summed before any entry is read. An entry whose stat
    // fails or has no size adds nothing here, but the byte count while reading still holds it to
    // totalBytes.
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip.archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            declared += qint64(stat.size);
    }
    // The cap itself is too much: a zip that declares exactly the cap is refused too.
    if (declared >= limits.totalBytes) {
        result.error = QStringLiteral("%1 would unpack to %2 MB or more; it was not unpacked.")
                           .arg(zipInfo.fileName())
                           .arg(limits.totalBytes >> 20);
        return result;
    }

    // Folders are made as the first file needs them, and those left empty go again:
    // a zip of which nothing could be unpacked leaves nothing behind.
    QStringList made;
    // made holds only the folders this call created, in creation order, so finish() removes them
    // deepest first; rmdir leaves any folder that is not empty.
    const auto makeFolderOnce = [&made](const QString &path) {
        bool created = false;
        const bool ok = makeFolder(path, &created);
        if (created)
            made << path;
        return ok;
    };
    // Once folders may exist, every way out goes through finish(). It removes the folders only
    // when no file was saved, and files written before an error stay.
    const auto finish = [&made, &result] {
        if (result.files.isEmpty())
            for (auto it = made.crbegin(); it != made.crend(); ++it)
                QDir().rmdir(*it);
        return result;
    };

    qint64 written = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char *rawName = zip_get_name(zip.archive, index, ZIP_FL_ENC_GUESS);
        const QString name = rawName ? QString::fromUtf8(rawName) : QStringLiteral("#%1").arg(i + 1);
        const auto holdBack = [&result, &name](const QString &why) {
            result.heldBack << MailMessage::shownLine(name) + QStringLiteral(" (") + why + QLatin1Char(')');
        };
        zip_stat_t stat;
        if (!rawName || zip_stat_index(zip.archive, index, 0, &stat) != 0) {
            holdBack(QStringLiteral("it could not be read"));
            continue;
        }
        const QStringList parts = safePath(name);
        if (parts.isEmpty()) {
            holdBack(QStringLiteral("unsafe path: it would leave the folder"));
            continue;
        }
        if (isLinkOrSpecial(zip.archive, index)) {
            holdBack(QStringLiteral("a link or special file"));
            continue;
        }
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        const qint64 size = qint64(stat.size);
        const qint64 packed = qint64(stat.comp_size);
        // With, say, ratioFrom at 1 MiB and ratio 100, an entry declaring 50 MiB packed into 100
        // KiB is held back (50 MiB ≥ 100 × 100 KiB ≈ 9.8 MiB); entries smaller than ratioFrom pass
        // whatever their ratio.
        if (!isFolder && size >= limits.ratioFrom && size >= packed * limits.ratio) {
            holdBack(QStringLiteral("too large: %L1 MB packed into %L2 KB").arg(size >> 20).arg(packed >> 10));
            continue;
        }
        // Folders on the way, each a real folder inside the unpack folder.
        QString path = result.folder;
        // The unpack folder is checked again for each entry. A failure there ends the whole unzip,
        // while a failure on a subfolder holds back only this entry. A folder entry makes all its
        // parts, a file entry all but the last.
        bool inside = makeFolderOnce(path);
        for (qsizetype p = 0; p < parts.size() - (isFolder ? 0 : 1) && inside; ++p) {
            path += QLatin1Char('/') + parts.at(p);
            inside = makeFolderOnce(path);
        }
        if (!inside) {
            if (path == result.folder) {
                result.error = QStringLiteral("The folder %1 could not be made.").arg(result.folder);
                return finish();
            }
            holdBack(QStringLiteral("its folder could not be made"));
            continue;
        }
        if (isFolder)
            continue;

        ZipEntry entry;
        entry.file = zip_fopen_index(zip.archive, index, 0);
        // Because of SafeWrite, a second entry with the same path, or a file already in the
        // folder, leads to a numbered name or a match by content, never to an overwrite.
        const QString target = path + QLatin1Char('/') + parts.constLast();
        SafeWrite file(target);
        if (!entry.file || !file.open()) {
            holdBack(QStringLiteral("it could not be read"));
            continue;
        }
        char buffer[65536];
        qint64 entryBytes = 0;
        zip_int64_t read = 0;
        // Both counts are checked after each read and before the chunk is written, so at most one
        // buffer past a limit is read and none of it reaches the file.
        while ((read = zip_fread(entry.file, buffer, sizeof buffer)) > 0) {
            entryBytes += read;
            written += read;
            // The sizes in the zip may lie: the bytes are counted as they come.
            if (entryBytes > size || written >= limits.totalBytes) {
                result.error = QStringLiteral("%1 unpacks to more than it says; unpacking stopped.").arg(zipInfo.fileName());
                return finish();
            }
            if (!file.write(buffer, read)) {
                result.error = QStringLiteral("%1 could not be written.").arg(target);
                return finish();
            }
        }
        if (read < 0) {
            result.error = QStringLiteral("%1 is damaged: %2")
                               .arg(zipInfo.fileName(), QString::fromUtf8(zip_file_strerror(entry.file)));
            return finish();
        }
        QString error;
        const QString saved = file.commit(&error);
        if (saved.isEmpty()) {
            result.error = error;
            return finish();
        }
        result.files << saved;
    }
    return finish();
}
