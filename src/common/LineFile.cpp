#include "common/LineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUtf8StringView>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The batch this thread writes in: its depth, and one folder of each file system it
// wrote to, to be flushed when the outermost batch ends.
thread_local int t_batchDepth = 0;
thread_local std::map<dev_t, QByteArray> t_batchFileSystems;

// Writes bytes as the new file target, which must not exist: into a hidden file beside
// it first, then renamed to its name unless that appeared meanwhile. No flush: the batch
// does that. Permissions are the ones a new file gets (the umask applies).
QString writeNewInBatch(const QString &target, const QByteArray &bytes)
{
    static std::atomic<unsigned> counter{0};
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(target);
    const QByteArray temp = folder + "/." + QFile::encodeName(info.fileName()) + '.'
                            + QByteArray::number(::getpid()) + '-' + QByteArray::number(counter++) + ".tmp";
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const auto failed = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    };
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed(written < 0 ? errno : ENOSPC);
        done += written;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0)
        t_batchFileSystems.emplace(status.st_dev, folder);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return QString();
}

// Windows-1252 is one byte to one character: decode every byte once and map by table.
const std::array<char16_t, 256> &windows1252()
{
    static const std::array<char16_t, 256> table = [] {
        QByteArray bytes(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            bytes[i] = char(i);
        QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
        QString text = decoder.isValid() ? QString(decoder(bytes)) : QString();
        if (text.size() != 256)
            text = QString::fromLatin1(bytes);
        std::array<char16_t, 256> result{};
        for (int i = 0; i < 256; ++i)
            result[i] = text.at(i).unicode();
        return result;
    }();
    return table;
}

QString fromWindows1252(const char *data, qsizetype size)
{
    const auto &table = windows1252();
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(table[uchar(data[i])]);
    return text;
}

std::atomic<qint64> g_sizeLimit{LineFile::DefaultSizeLimit};

// The first bytes of a regular file, at most a given number of them.
class FileBytes
{
public:
    FileBytes() = default;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    ~FileBytes()
    {
        if (m_map != MAP_FAILED)
            ::munmap(m_map, m_mapSize);
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // False when name is not a regular file that can be read.
    bool load(const QByteArray &name, qint64 limit)
    {
        // Opened without waiting: a pipe that nobody writes to would hold the program up
        // for ever. And only a regular file comes to an end: /dev/zero never does.
        m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        if (info.st_size > 0 && limit > 0) {
            // Mapped rather than read, to spare a copy. Safe because files are only ever
            // replaced by renaming (QSaveFile), never cut short in place.
            const size_t size = size_t(qMin<qint64>(info.st_size, limit));
            void *map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, m_fd, 0);
            if (map != MAP_FAILED) {
                m_map = map;
                m_mapSize = size;
                m_data = static_cast<const char *>(map);
                m_size = qsizetype(size);
                m_cut = info.st_size > limit;
                return true;
            }
        }
        return readAll(limit);
    }

    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    // True when the file goes on past the limit.
    bool cut() const { return m_cut; }

private:
    // For files that tell no size (some of /proc) or cannot be mapped: read up to one
    // byte past the limit, to learn whether the file goes on.
    bool readAll(qint64 limit)
    {
        constexpr qsizetype Chunk = 64 * 1024;
        for (;;) {
            const qsizetype done = m_bytes.size();
            if (done > limit)
                break;
            const qsizetype want = qsizetype(qMin<qint64>(Chunk, limit + 1 - done));
            m_bytes.resize(done + want);
            const ssize_t got = ::read(m_fd, m_bytes.data() + done, size_t(want));
            if (got < 0 && errno == EINTR) {
                m_bytes.resize(done);
                continue;
            }
            if (got < 0)
                return false;
            m_bytes.resize(done + got);
            if (got == 0)
                break;
        }
        m_cut = m_bytes.size() > limit;
        if (m_cut)
            m_bytes.resize(qsizetype(limit));
        m_data = m_bytes.constData();
        m_size = m_bytes.size();
        return true;
    }

    int m_fd = -1;
    void *m_map = MAP_FAILED;
    size_t m_mapSize = 0;
    QByteArray m_bytes;
    const char *m_data = nullptr;
    qsizetype m_size = 0;
    bool m_cut = false;
};

} // namespace

QString LineFile::resolve(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QString name = info.fileName();
    if (name.isEmpty())
        return path;
    const QDir folder = info.dir();
    const QStringList entries = folder.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            // Keep the folder part exactly as the caller wrote it.
            return path.left(path.size() - name.size()) + entry;
    }
    return path;
}

bool LineFile::exists(const QString &path)
{
    return QFileInfo::exists(resolve(path));
}

bool LineFile::sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString first = QFileInfo(resolve(a)).canonicalFilePath();
    return !first.isEmpty() && first == QFileInfo(resolve(b)).canonicalFilePath();
}

QStringList LineFile::read(const QString &path, bool *ok, bool *truncated)
{
    if (ok)
        *ok = false;
    if (truncated)
        *truncated = false;
    FileBytes bytes;
    if (!bytes.load(QFile::encodeName(resolve(path)), sizeLimit()))
        return {};
    if (ok)
        *ok = true;

    const char *data = bytes.data();
    const char *end = data + bytes.size();
    if (bytes.cut()) {
        // Only whole lines: the last one may go on past the limit.
        while (end > data && end[-1] != '\n' && end[-1] != '\r')
            --end;
        if (truncated)
            *truncated = true;
    }
    if (end - data >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        data += 3;

    // The lines are cut from the bytes and each decoded on its own: History.Ini runs
    // to 100,000 lines and is read at start-up, so no copy of the whole text is made.
    // CR and LF are single bytes in both encodings and never part of a UTF-8 sequence,
    // so a file that is valid UTF-8 as a whole needs no check line by line.
    const bool allUtf8 = QUtf8StringView(data, end).isValidUtf8();
    qsizetype count = 0;
    for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
        ++count;
    QStringList lines;
    lines.reserve(count + 1);
    const auto find = [end](const char *from, char c) {
        const void *found = std::memchr(from, c, end - from);
        return found ? static_cast<const char *>(found) : end;
    };
    const char *nextCr = find(data, '\r');
    const char *nextLf = find(data, '\n');
    for (const char *p = data; p < end;) {
        if (nextCr < p)
            nextCr = find(p, '\r');
        if (nextLf < p)
            nextLf = find(p, '\n');
        const char *lineEnd = qMin(nextCr, nextLf);
        const qsizetype length = lineEnd - p;
        if (allUtf8 || QUtf8StringView(p, length).isValidUtf8())
            lines.append(QString::fromUtf8(p, length));
        else
            lines.append(fromWindows1252(p, length));
        p = lineEnd;
        if (p < end && *p++ == '\r' && p < end && *p == '\n')
            ++p;
    }
    return lines;
}

bool LineFile::write(const QString &path, const QStringList &lines, QString *error)
{
    const QString target = resolve(path);
    const auto failWith = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), reason);
        return false;
    };
    // Renaming over a pipe or a device would put a plain file in its place (or, for
    // root, over a link to /dev/zero, into /dev).
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isFile())
        return failWith(QStringLiteral("not a regular file"));

    qsizetype length = 0;
    for (const QString &line : lines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString &line : lines) {
        const qsizetype start = text.size();
        text += line;
        QChar *const chars = text.data();
        for (qsizetype i = start; i < text.size(); ++i) {
            if (chars[i] == QLatin1Char('\r') || chars[i] == QLatin1Char('\n'))
                chars[i] = QLatin1Char(' ');
        }
        text += QLatin1String("\r\n");
    }

    if (t_batchDepth > 0 && !existing.exists()) {
        const QString reason = writeNewInBatch(target, text.toUtf8());
        return reason.isEmpty() || failWith(reason);
    }

    // QSaveFile gives the new file the old one's permissions.
    QSaveFile file(target);
    const auto fail = [&] {
        failWith(file.errorString());
        file.cancelWriting();
        return false;
    };
    // Unbuffered, so that a failing write reports its reason at once; a failed commit
    // only says "Unknown error".
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    const QByteArray bytes = text.toUtf8();
    // A full disk first shows as a short write; writing on brings the error itself.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return fail();
        done += written;
    }
    if (!file.commit())
        return fail();
    return true;
}

LineFile::Batch::Batch()
{
    ++t_batchDepth;
}

LineFile::Batch::~Batch()
{
    if (--t_batchDepth > 0)
        return;
    for (const auto &[device, folder] : std::exchange(t_batchFileSystems, {})) {
        Q_UNUSED(device);
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }
}

QString LineFile::readInPartError(const QString &path)
{
    return QStringLiteral("%1: read only in part, as it is larger than %2; it is not "
                          "rewritten, so that nothing past that is lost")
        .arg(QDir::toNativeSeparators(resolve(path)), QLocale::c().formattedDataSize(sizeLimit()));
}

qint64 LineFile::sizeLimit()
{
    return g_sizeLimit.load(std::memory_order_relaxed);
}

void LineFile::setSizeLimit(qint64 bytes)
{
    g_sizeLimit.store(qMax<qint64>(0, bytes), std::memory_order_relaxed);
}
