#include "common/PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PictureFile {

std::optional<QByteArray> bytes(const QString &path, qint64 sizeLimit)
{
    if (path.isEmpty())
        return std::nullopt;
    // Without O_NONBLOCK, opening a pipe that nobody writes to waits for ever. What
    // was opened is then checked, not the name, which could be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<QByteArray> result;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= sizeLimit) {
        // Read up to one byte past the limit, in case the file grows while it is read.
        QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        qsizetype done = 0;
        for (;;) {
            const ssize_t got = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                if (got == 0 && done <= sizeLimit) {
                    data.truncate(done);
                    result = std::move(data);
                }
                break;
            }
            done += got;
            if (done == data.size()) {
                if (done > sizeLimit)
                    break;
                data.resize(qMin<qint64>(sizeLimit + 1, done * 2));
            }
        }
    }
    ::close(fd);
    return result;
}

QList<QImage> images(const QString &path, const char *format, int maxCount, qint64 sizeLimit)
{
    std::optional<QByteArray> data = bytes(path, sizeLimit);
    QList<QImage> pictures;
    if (!data || data->isEmpty())
        return pictures;
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // A damaged header may claim thousands of pictures.
    const int count = qBound(1, reader.imageCount(), qMax(1, maxCount));
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage picture = reader.read();
        if (picture.isNull())
            break;
        pictures.append(std::move(picture));
    }
    return pictures;
}

QImage image(const QString &path, const char *format, qint64 sizeLimit)
{
    const QList<QImage> pictures = images(path, format, 1, sizeLimit);
    return pictures.isEmpty() ? QImage() : pictures.constFirst();
}

} // namespace PictureFile
