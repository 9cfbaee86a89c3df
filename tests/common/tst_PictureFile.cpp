// Pictures read from a path a file names: only a regular file within the size limit
// gives a picture; pipes, devices, folders and huge files give none, at once.

#include "FileBytes.h"
#include "TestMain.h"

#include "common/PictureFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Encodes a 16 by 16 red picture as PNG in memory; its size sets the limit rows, and its bytes are
// compared with what is read back.
QByteArray redPng()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPictureFile : public QObject
{
    Q_OBJECT

private slots:
    void onlyRegularFilesWithinTheLimit_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("limit"); // 0: the default
        QTest::addColumn<bool>("read");
        // With the limit at size the file fits exactly; at size - 1 it is one byte over and must
        // give nothing.
        const qint64 size = redPng().size();
        QTest::newRow("a picture") << "picture" << qint64(0) << true;
        QTest::newRow("a picture exactly at the limit") << "picture" << size << true;
        QTest::newRow("a picture one byte over the limit") << "picture" << size - 1 << false;
        QTest::newRow("a link to a picture") << "link to picture" << qint64(0) << true;
        QTest::newRow("a FIFO") << "fifo" << qint64(0) << false;
        QTest::newRow("a link to a FIFO") << "link to fifo" << qint64(0) << false;
        QTest::newRow("a link to /dev/zero") << "link to zero" << qint64(0) << false;
        QTest::newRow("a folder") << "folder" << qint64(0) << false;
        QTest::newRow("a huge file starting as a picture") << "huge" << qint64(0) << false;
        // Nothing is created for this row, so the path does not exist.
        QTest::newRow("missing") << "missing" << qint64(0) << false;
        QTest::newRow("not a picture") << "text" << qint64(0) << false;
    }

    void onlyRegularFilesWithinTheLimit()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, limit);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        // Links point at target, so in the link rows path itself is the link.
        const QString target = dir.filePath(QStringLiteral("target"));
        const QByteArray png = redPng();
        if (kind == QLatin1String("picture")) {
            QVERIFY(writeBytes(path, png));
        } else if (kind == QLatin1String("link to picture")) {
            QVERIFY(writeBytes(target, png));
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("link to fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
            QVERIFY(QFile::link(target, path));
        } else if (kind == QLatin1String("link to zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("huge")) {
            // Sparse: it takes no room on the disk.
            QVERIFY(writeBytes(path, png));
            // Extending the file past 32 times the default limit keeps the PNG start, so only the
            // size can stop the read.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(PictureFile::DefaultSizeLimit * 32));
        } else if (kind == QLatin1String("text")) {
            // Text in the list format: a regular file that is not a picture.
            QVERIFY(writeBytes(path, "News|@|Daily|@||@|\r\n"));
        }

        const qint64 sizeLimit = limit > 0 ? limit : PictureFile::DefaultSizeLimit;
        const QImage image = PictureFile::image(path, nullptr, sizeLimit);
        // A picture is expected only for a regular file, or a link to one, within the limit; then
        // its size and first pixel must match.
        QCOMPARE(!image.isNull(), read);
        if (read) {
            QCOMPARE(image.size(), QSize(16, 16));
            QCOMPARE(image.pixel(0, 0), qRgb(255, 0, 0));
        }
        const std::optional<QByteArray> bytes = PictureFile::bytes(path, sizeLimit);
        // bytes checks only the file, not its contents, so the text file gives bytes too, while
        // image gives none for it.
        QCOMPARE(bytes.has_value(), read || kind == QLatin1String("text"));
        if (bytes && read)
            QCOMPARE(*bytes, png);
    }
};

KAVIMO_TEST_MAIN(TestPictureFile)
#include "tst_PictureFile.moc"
