#include "common/LineFile.h"

#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLineFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");

        const QStringList ab{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << ab;
        QTest::newRow("LF") << QByteArray("a\nb\n") << ab;
        QTest::newRow("no final line end") << QByteArray("a\r\nb") << ab;
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("empty lines") << QByteArray("\r\n\n") << QStringList{QString(), QString()};
        QTest::newRow("lone CR stays") << QByteArray("a\rb\r\n\r\r\n")
                                       << QStringList{QStringLiteral("a\rb"), QStringLiteral("\r")};
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d\r\n")
                               << QStringList{QStringLiteral("café “q”")};
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf" "a\r\n")
                                        << QStringList{QStringLiteral("a")};
        QTest::newRow("Windows-1252") << QByteArray("x\r\n\x93\xe9\r\n")
                                      << QStringList{QStringLiteral("x"), QStringLiteral("“é")};
        // A file cut in the middle of a UTF-8 sequence is not valid UTF-8.
        QTest::newRow("cut UTF-8 sequence") << QByteArray("a\r\n\xc3")
                                            << QStringList{QStringLiteral("a"), QStringLiteral("Ã")};
        QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n", 5)
                                   << QStringList{QString::fromLatin1("a\0b", 3)};
    }

    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = m_dir->filePath(QStringLiteral("File.Ini"));
        writeBytes(path, bytes);
        bool ok = false;
        QCOMPARE(LineFile::read(path, &ok), lines);
        QVERIFY(ok);
    }

    void write_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("lines") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("café “q”")}
                               << QByteArray("a\r\n\r\ncaf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d\r\n");
        QTest::newRow("one empty line") << QStringList{QString()} << QByteArray("\r\n");
        QTest::newRow("no lines") << QStringList() << QByteArray();
    }

    void write()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        const QString path = m_dir->filePath(QStringLiteral("File.Ini"));
        writeBytes(path, "old contents, longer than the new ones\r\n");
        QString error;
        QVERIFY2(LineFile::write(path, lines, &error), qPrintable(error));
        QCOMPARE(readBytes(path), bytes);
        QCOMPARE(LineFile::read(path), lines);
    }

    void missingFile()
    {
        const QString path = m_dir->filePath(QStringLiteral("Nothing.Ini"));
        bool ok = true;
        QVERIFY(LineFile::read(path, &ok).isEmpty());
        QVERIFY(!ok);
        QVERIFY(!LineFile::exists(path));
        QCOMPARE(LineFile::resolve(path), path);
    }

    void caseInsensitiveNames()
    {
        QDir dir(m_dir->path());
        const QString stored = dir.filePath(QStringLiteral("WebPageList.INI"));
        writeBytes(stored, "old\r\n");
        const QString asked = dir.filePath(QStringLiteral("webpagelist.ini"));

        QCOMPARE(LineFile::resolve(asked), stored);
        QVERIFY(LineFile::exists(asked));
        QCOMPARE(LineFile::read(asked), QStringList{QStringLiteral("old")});

        QVERIFY(LineFile::write(asked, {QStringLiteral("new")}));
        QCOMPARE(dir.entryList(QDir::Files), QStringList{QStringLiteral("WebPageList.INI")});
        QCOMPARE(readBytes(stored), QByteArray("new\r\n"));

        // Where both spellings exist, the one asked for exactly wins.
        writeBytes(asked, "lower\r\n");
        QCOMPARE(LineFile::resolve(asked), asked);
        QCOMPARE(LineFile::resolve(stored), stored);
        QCOMPARE(LineFile::read(asked), QStringList{QStringLiteral("lower")});
    }

    void writeFailureKeepsOldFile_data()
    {
        QTest::addColumn<bool>("parentIsFile");
        QTest::newRow("folder is a regular file") << true;
        QTest::newRow("file size limit reached") << false;
    }

    void writeFailureKeepsOldFile()
    {
        QFETCH(bool, parentIsFile);
        QDir dir(m_dir->path());
        const QByteArray old("old line\r\n");
        writeBytes(dir.filePath(QStringLiteral("Options.INI")), old);
        const QStringList lines(20000, QStringLiteral("a line long enough to pass the limit"));

        QString error;
        bool written = true;
        if (parentIsFile) {
            // Root may write anywhere, but nobody can create a file inside a file.
            written = LineFile::write(dir.filePath(QStringLiteral("Options.INI/History.Ini")),
                                      lines, &error);
        } else {
            // A full disk: the temporary copy cannot grow past the limit. Root is bound
            // by it too.
            rlimit saved{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 4096;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            written = LineFile::write(dir.filePath(QStringLiteral("options.ini")), lines, &error);
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("Options.INI"))), old);
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Options.INI")});
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QByteArray garbage(1 << 20, Qt::Uninitialized);
        QRandomGenerator random(42);
        for (char &c : garbage)
            c = char(random.bounded(256));
        garbage[0] = '\0';
        garbage[1] = '\xff'; // never valid UTF-8
        QTest::newRow("binary garbage") << garbage;
        QTest::newRow("10 MB line") << QByteArray(10 << 20, 'x');
    }

    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir->filePath(QStringLiteral("History.Ini"));
        writeBytes(path, bytes);

        bool ok = false;
        const QStringList lines = LineFile::read(path, &ok);
        QVERIFY(ok);
        // Either way every byte is one character: count what each line should hold.
        QList<qsizetype> expected;
        for (QByteArray line : bytes.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            expected << line.size();
        }
        if (bytes.endsWith('\n'))
            expected.removeLast();
        QList<qsizetype> actual;
        for (const QString &line : lines)
            actual << line.size();
        QCOMPARE(actual, expected);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

KAVIMO_TEST(TestLineFile)
#include "tst_LineFile.moc"
