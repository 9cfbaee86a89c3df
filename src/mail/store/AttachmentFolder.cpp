#include "mail/store/AttachmentFolder.h"

#include "common/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

// A real folder, not a link to one, created when missing.
bool makeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    if (info.exists())
        return info.isDir();
    return QDir().mkdir(path);
}

// Writes into a new file beside target and renames it over target: the rename replaces
// whatever is there, a link too, without following it.
class SafeWrite
{
public:
    explicit SafeWrite(const QString &target)
        : m_target(target)
        , m_file(QFileInfo(target).absolutePath() + QLatin1String("/.kavimo-XXXXXX"))
    {
    }

    bool open() { return m_file.open(); }
    bool write(const char *data, qint64 size) { return m_file.write(data, size) == size; }
    bool commit(QString *error)
    {
        if (!m_file.flush()) {
            *error = QStringLiteral("%1 could not be written: %2").arg(m_target, m_file.errorString());
            return false;
        }
        m_file.close();
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0) {
            *error = QStringLiteral("%1 could not be written.").arg(m_target);
            return false;
        }
        m_file.setAutoRemove(false);
        return true;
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

QString AttachmentFolder::save(const QString &name, const QByteArray &content, QString *error) const
{
    const QString path = m_folder + QLatin1Char('/') + FileNames::attachmentName(name, QStringLiteral("attachment"));
    if (!makeFolder(m_folder)) {
        *error = QStringLiteral("The folder %1 could not be made.").arg(m_folder);
        return QString();
    }
    SafeWrite file(path);
    if (!file.open() || !file.write(content.constData(), content.size())) {
        *error = QStringLiteral("%1 could not be written.").arg(path);
        return QString();
    }
    return file.commit(error) ? path : QString();
}

AttachmentFolder::Unpacked AttachmentFolder::unzip(const QString &zipPath) const
{
    return unzip(zipPath, Limits());
}

AttachmentFolder::Unpacked AttachmentFolder::unzip(const QString &zipPath, const Limits &limits) const
{
    Unpacked result;
    const QFileInfo zipInfo(zipPath);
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
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip.archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            declared += qint64(stat.size);
    }
    if (declared > limits.totalBytes) {
        result.error = QStringLiteral("%1 would unpack to more than %2 MB; it was not unpacked.")
                           .arg(zipInfo.fileName())
                           .arg(limits.totalBytes >> 20);
        return result;
    }
    if (!makeFolder(result.folder)) {
        result.error = QStringLiteral("The folder %1 could not be made.").arg(result.folder);
        return result;
    }

    qint64 written = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        const char *rawName = zip_get_name(zip.archive, index, ZIP_FL_ENC_GUESS);
        zip_stat_t stat;
        if (!rawName || zip_stat_index(zip.archive, index, 0, &stat) != 0) {
            ++result.skipped;
            continue;
        }
        const QString name = QString::fromUtf8(rawName);
        const QStringList parts = safePath(name);
        if (parts.isEmpty() || isLinkOrSpecial(zip.archive, index)) {
            ++result.skipped;
            continue;
        }
        // Folders on the way, each a real folder inside the unpack folder.
        QString path = result.folder;
        bool inside = true;
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        for (qsizetype p = 0; p < parts.size() - (isFolder ? 0 : 1) && inside; ++p) {
            path += QLatin1Char('/') + parts.at(p);
            inside = makeFolder(path);
        }
        if (!inside) {
            ++result.skipped;
            continue;
        }
        if (isFolder)
            continue;
        const qint64 size = qint64(stat.size);
        const qint64 packed = qint64(stat.comp_size);
        if (size > limits.ratioFrom && size > packed * limits.ratio) {
            ++result.skipped;
            continue;
        }

        ZipEntry entry;
        entry.file = zip_fopen_index(zip.archive, index, 0);
        const QString target = path + QLatin1Char('/') + parts.constLast();
        SafeWrite file(target);
        if (!entry.file || !file.open()) {
            ++result.skipped;
            continue;
        }
        char buffer[65536];
        qint64 entryBytes = 0;
        zip_int64_t read = 0;
        while ((read = zip_fread(entry.file, buffer, sizeof buffer)) > 0) {
            entryBytes += read;
            written += read;
            // The sizes in the zip may lie: the bytes are counted as they come.
            if (entryBytes > size || written > limits.totalBytes) {
                result.error = QStringLiteral("%1 unpacks to more than it says; unpacking stopped.").arg(zipInfo.fileName());
                return result;
            }
            if (!file.write(buffer, read)) {
                result.error = QStringLiteral("%1 could not be written.").arg(target);
                return result;
            }
        }
        if (read < 0) {
            result.error = QStringLiteral("%1 is damaged: %2")
                               .arg(zipInfo.fileName(), QString::fromUtf8(zip_file_strerror(entry.file)));
            return result;
        }
        QString error;
        if (!file.commit(&error)) {
            result.error = error;
            return result;
        }
        result.files << target;
    }
    return result;
}
