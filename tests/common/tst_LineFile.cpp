/*
 * Checks LineFile, the reader and writer of line files, in a fresh temporary folder per test.
 * Reading splits at CR LF, LF or CR and decodes each line as UTF-8 when it is valid, else one
 * character per byte; writing ends every line in CR LF, turns line breaks inside a line into
 * spaces, keeps the old file's permissions, and on failure leaves the old file and no leftovers.
 * Names are matched in any letter case, a size limit cuts reads at the last whole line and reports
 * the cut, and only regular files are read or replaced.
 */
#include "common/LineFile.h"

#include "FileBytes.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets the size limit of reads for as long as it lives.
class SizeLimit
{
public:
    explicit SizeLimit(qint64 bytes) { LineFile::setSizeLimit(bytes); }
    ~SizeLimit() { LineFile::setSizeLimit(m_saved); }
    // Not copyable, so the saved limit is restored exactly once.
    SizeLimit(const SizeLimit &) = delete;
    SizeLimit &operator=(const SizeLimit &) = delete;

private:
    // The default member initializer runs before the constructor body, so this holds the limit in
    // force before the new one is set.
    qint64 m_saved = LineFile::sizeLimit();
};

// The lines a reader should find, cut by hand: CR LF, LF or CR end a line, and each
// line is UTF-8 when it is valid UTF-8, else one character per byte.
QList<qsizetype> expectedLineLengths(const QByteArray &bytes)
{
    QList<qsizetype> lengths;
    qsizetype start = 0;
    const auto add = [&](qsizetype end) {
        const QByteArray line = bytes.mid(start, end - start);
        // Lengths, not strings, are compared: valid UTF-8 counts the UTF-16 units of the decoded
        // line, anything else one per byte.
        lengths << (QUtf8StringView(line).isValidUtf8() ? QString::fromUtf8(line).size()
                                                         : line.size());
    };
    // Traced on "a\r\nb": the CR at index 1 adds "a", the LF after it is skipped, start becomes 3,
    // and "b" is added at the end; a final line end adds no empty line.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        add(i);
        // A CR directly followed by LF ends one line, not two; a CR followed by another CR ends
        // two.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        add(bytes.size());
    return lengths;
}

// The non-regular things put where a file is expected.
enum class Special { Fifo, LinkToDevZero, Folder };

} // namespace

Q_DECLARE_METATYPE(Special)

class TestLineFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row; replacing the pointer deletes the previous
    // folder with its files.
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
        QTest::newRow("CR") << QByteArray("a\rb\r") << ab;
        // The CR after d ends it, then the CR LF ends an empty line, giving five lines.
        QTest::newRow("mixed line ends")
            << QByteArray("a\r\nb\nc\rd\r\r\n")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d"), QString()};
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d\r\n")
                               << QStringList{QStringLiteral("café “q”")};
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf" "a\r\n")
                                        << QStringList{QStringLiteral("a")};
        QTest::newRow("Windows-1252") << QByteArray("x\r\n\x93\xe9\r\n")
                                      << QStringList{QStringLiteral("x"), QStringLiteral("“é")};
        // One line pasted from an old file does not make the others Windows-1252.
        QTest::newRow("one line not UTF-8")
            << QByteArray("caf\xc3\xa9\r\n\x93q\x94\r\n\xe2\x82\xac 5\r\n")
            << QStringList{QStringLiteral("café"), QStringLiteral("“q”"),
                           QStringLiteral("€ 5")};
        // A file cut in the middle of a UTF-8 sequence is not valid UTF-8.
        QTest::newRow("cut UTF-8 sequence") << QByteArray("a\r\n\xc3")
                                            << QStringList{QStringLiteral("a"), QStringLiteral("Ã")};
        // The length is given so the NUL byte stays in the data; it is kept as a character, not
        // taken as a line end.
        QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n", 5)
                                   << QStringList{QString::fromLatin1("a\0b", 3)};
    }

    void read()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = m_dir->filePath(QStringLiteral("File.Ini"));
        QVERIFY(writeBytes(path, bytes));
        bool ok = false;
        // ok must be set to true on a successful read even though it starts false.
        QCOMPARE(LineFile::read(path, &ok), lines);
        QVERIFY(ok);
    }

    void write_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("readBack");

        const QStringList lines{QStringLiteral("a"), QString(), QStringLiteral("café “q”")};
        QTest::newRow("lines") << lines
                               << QByteArray("a\r\n\r\ncaf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d\r\n")
                               << lines;
        QTest::newRow("one empty line") << QStringList{QString()} << QByteArray("\r\n")
                                        << QStringList{QString()};
        QTest::newRow("no lines") << QStringList() << QByteArray() << QStringList();
        // Each CR and each LF inside a line becomes one space, so the CR LF in "b\r\nc" gives two
        // spaces.
        QTest::newRow("line breaks inside a line")
            << QStringList{QStringLiteral("a\rb\r\nc\nd"), QStringLiteral("e")}
            << QByteArray("a b  c d\r\ne\r\n")
            << QStringList{QStringLiteral("a b  c d"), QStringLiteral("e")};
    }

    void write()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, readBack);
        const QString path = m_dir->filePath(QStringLiteral("File.Ini"));
        // The old contents are longer than any new ones, so leftover bytes would show if the file
        // were not cut to the new length.
        QVERIFY(writeBytes(path, "old contents, longer than the new ones\r\n"));
        QString error;
        QVERIFY2(LineFile::write(path, lines, &error), qPrintable(error));
        QCOMPARE(readBytes(path), bytes);
        QCOMPARE(LineFile::read(path), readBack);
    }

    void keepsPermissions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0755") << 0755;
    }

    void keepsPermissions()
    {
        QFETCH(int, mode);
        const QString path = m_dir->filePath(QStringLiteral("File.Ini"));
        QVERIFY(writeBytes(path, "old\r\n"));
        const QByteArray name = QFile::encodeName(path);
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);

        QString error;
        QVERIFY2(LineFile::write(path, {QStringLiteral("new")}, &error), qPrintable(error));
        QCOMPARE(readBytes(path), QByteArray("new\r\n"));
        struct stat info {};
        QCOMPARE(::stat(name.constData(), &info), 0);
        // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
        QCOMPARE(int(info.st_mode & 07777), mode);
    }

    // In a batch, new files are written without a flush each; they must still come out
    // whole, with a new file's permissions, no leftovers, and errors told.
    void batchWritesNewFilesWhole()
    {
        QDir dir(m_dir->path());
        const QString fresh = dir.filePath(QStringLiteral("New.Url"));
        const QString old = dir.filePath(QStringLiteral("Old.Ini"));
        QVERIFY(writeBytes(old, "old\r\n"));
        QCOMPARE(::chmod(QFile::encodeName(old).constData(), 0600), 0);
        // With umask 022 a new file gets 0666 minus 022, that is 0644, while the existing file
        // must keep its 0600; the old mask is restored afterwards.
        const mode_t mask = ::umask(022);
        {
            // Both batches end at the closing brace, inner first; the checks after it see what the
            // batches left on disk.
            LineFile::Batch batch;
            LineFile::Batch inner; // batches nest
            QString error;
            QVERIFY2(LineFile::write(fresh, {QStringLiteral("[InternetShortcut]"), QStringLiteral("URL=a\nb")}, &error),
                     qPrintable(error));
            QVERIFY2(LineFile::write(old, {QStringLiteral("new")}, &error), qPrintable(error));
            // A write into a folder that does not exist fails at once inside the batch and names
            // the folder.
            QVERIFY(!LineFile::write(dir.filePath(QStringLiteral("Missing/File.Url")), {QStringLiteral("x")}, &error));
            QVERIFY2(error.contains(QLatin1String("Missing")), qPrintable(error));
        }
        ::umask(mask);
        QCOMPARE(readBytes(fresh), QByteArray("[InternetShortcut]\r\nURL=a b\r\n"));
        QCOMPARE(readBytes(old), QByteArray("new\r\n"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0644);
        QCOMPARE(::stat(QFile::encodeName(old).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0600);
        // Hidden is included so a temporary file starting with a dot would show too.
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("New.Url"), QStringLiteral("Old.Ini")}));
    }

    void missingFile()
    {
        const QString path = m_dir->filePath(QStringLiteral("Nothing.Ini"));
        bool ok = true;
        // Empty lines with ok false tell a missing file apart from an empty one, which reads with
        // ok true.
        QVERIFY(LineFile::read(path, &ok).isEmpty());
        QVERIFY(!ok);
        QVERIFY(!LineFile::exists(path));
        // A name with no match in any case is returned as given.
        QCOMPARE(LineFile::resolve(path), path);
    }

    void caseInsensitiveNames()
    {
        QDir dir(m_dir->path());
        const QString stored = dir.filePath(QStringLiteral("WebPageList.INI"));
        QVERIFY(writeBytes(stored, "old\r\n"));
        const QString asked = dir.filePath(QStringLiteral("webpagelist.ini"));

        QCOMPARE(LineFile::resolve(asked), stored);
        QVERIFY(LineFile::exists(asked));
        QCOMPARE(LineFile::read(asked), QStringList{QStringLiteral("old")});

        QVERIFY(LineFile::write(asked, {QStringLiteral("new")}));
        // Writing under the other spelling rewrites the stored file instead of adding a second
        // one.
        QCOMPARE(dir.entryList(QDir::Files), QStringList{QStringLiteral("WebPageList.INI")});
        QCOMPARE(readBytes(stored), QByteArray("new\r\n"));

        // Where both spellings exist, the one asked for exactly wins.
        QVERIFY(writeBytes(asked, "lower\r\n"));
        QCOMPARE(LineFile::resolve(asked), asked);
        QCOMPARE(LineFile::resolve(stored), stored);
        QCOMPARE(LineFile::read(asked), QStringList{QStringLiteral("lower")});
    }

    // The error names the system's reason, for the message that tells the user.
    void writeFailureKeepsOldFile_data()
    {
        QTest::addColumn<int>("reason"); // an errno value
        QTest::newRow("folder is a regular file") << int(ENOTDIR);
        QTest::newRow("file size limit reached") << int(EFBIG);
        QTest::newRow("folder not writable") << int(EACCES);
    }

    void writeFailureKeepsOldFile()
    {
        QFETCH(int, reason);
        QDir dir(m_dir->path());
        const QByteArray old("old line\r\n");
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("Options.INI")), old));
        // 20000 lines of 38 bytes each with CR LF come to 760000 bytes, far past the 4096-byte
        // file size limit set below.
        const QStringList lines(20000, QStringLiteral("a line long enough to pass the limit"));

        QString error;
        bool written = true;
        if (reason == ENOTDIR) {
            // Root may write anywhere, but nobody can create a file inside a file.
            written = LineFile::write(dir.filePath(QStringLiteral("Options.INI/History.Ini")),
                                      lines, &error);
        } else if (reason == EACCES) {
            // Root is stopped by the folder's permissions only while acting as another
            // user for file access, which drops its power to override them.
            const QByteArray folder = QFile::encodeName(dir.path());
            QCOMPARE(::chmod(folder.constData(), 0555), 0);
            const bool root = ::geteuid() == 0;
            // setfsuid changes only the user checked for file access; it is set back to 0 right
            // after the write.
            if (root)
                ::setfsuid(65534);
            written = LineFile::write(dir.filePath(QStringLiteral("Options.INI")), lines, &error);
            if (root)
                ::setfsuid(0);
            QCOMPARE(::chmod(folder.constData(), 0700), 0);
        } else {
            // A full disk: the temporary copy cannot grow past the limit. Root is bound
            // by it too.
            rlimit saved{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
            // Exceeding RLIMIT_FSIZE sends SIGXFSZ, which would end the process; with it ignored,
            // the write fails with EFBIG instead.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 4096;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            // Asked in lower case, so the write must find Options.INI and still leave it
            // unchanged.
            written = LineFile::write(dir.filePath(QStringLiteral("options.ini")), lines, &error);
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        }
        QVERIFY(!written);
        // qt_error_string gives the system's text for the errno, which the error must contain.
        QVERIFY2(error.contains(qt_error_string(reason)), qPrintable(error));
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("Options.INI"))), old);
        // Only the old file may remain: no temporary copy, hidden or not.
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Options.INI")});
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QByteArray garbage(1 << 20, Qt::Uninitialized);
        // A fixed seed gives the same megabyte on every run.
        QRandomGenerator random(42);
        for (char &c : garbage)
            c = char(random.bounded(256));
        garbage[0] = '\0';
        garbage[1] = '\xff'; // never valid UTF-8
        QTest::newRow("binary garbage") << garbage;
        // 10 << 20 bytes, 10485760, of 'x' with no line end: a single line.
        QTest::newRow("10 MB line") << QByteArray(10 << 20, 'x');
    }

    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_dir->filePath(QStringLiteral("History.Ini"));
        QVERIFY(writeBytes(path, bytes));

        bool ok = false;
        const QStringList lines = LineFile::read(path, &ok);
        QVERIFY(ok);
        QList<qsizetype> actual;
        for (const QString &line : lines)
            actual << line.size();
        // The reader must cut and count lines exactly like the hand-made split above.
        QCOMPARE(actual, expectedLineLengths(bytes));
    }

    // A file past the limit gives the whole lines within it and says it was cut.
    void sizeLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("truncated");

        const QStringList ab{QStringLiteral("a"), QStringLiteral("bc")};
        // Traced: at 7 the whole 7-byte file is read; at 9 the bytes read end in "d" with no line
        // end, so that part line is dropped.
        QTest::newRow("exactly at the limit") << QByteArray("a\r\nbc\r\n") << 7 << ab << false;
        QTest::newRow("cut inside a line") << QByteArray("a\r\nbc\r\ndef\r\n") << 9 << ab << true;
        // At 6 the read ends on the CR after "bc", which already ends that line; the "d" past the
        // limit is never seen.
        QTest::newRow("cut between CR and LF") << QByteArray("a\r\nbc\r\nd") << 6 << ab << true;
        QTest::newRow("cut inside a UTF-8 sequence")
            << QByteArray("a\r\nbc\r\n\xe2\x82\xac\r\n") << 8 << ab << true;
        QTest::newRow("first line longer than the limit") << QByteArray("abcdef\r\n") << 4
                                                          << QStringList() << true;
    }

    void sizeLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, limit);
        QFETCH(QStringList, lines);
        QFETCH(bool, truncated);
        const QString path = m_dir->filePath(QStringLiteral("History.Ini"));
        QVERIFY(writeBytes(path, bytes));

        const SizeLimit small(limit);
        bool ok = false;
        // cut starts opposite to the expected value, so the compare proves read set it.
        bool cut = !truncated;
        QCOMPARE(LineFile::read(path, &ok, &cut), lines);
        QVERIFY(ok);
        QCOMPARE(cut, truncated);
    }

    // Only regular files are read, and opening never waits: a pipe nobody writes to
    // would block for ever, /dev/zero never ends. Nor is such a thing replaced.
    void specialFiles_data()
    {
        QTest::addColumn<Special>("special");
        QTest::newRow("FIFO") << Special::Fifo;
        QTest::newRow("link to /dev/zero") << Special::LinkToDevZero;
        QTest::newRow("folder") << Special::Folder;
    }

    void specialFiles()
    {
        QFETCH(Special, special);
        const QString path = m_dir->filePath(QStringLiteral("History.Ini"));
        switch (special) {
        // A FIFO nobody writes to; opening it for reading must not wait.
        case Special::Fifo: QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
        case Special::LinkToDevZero: QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path)); break;
        case Special::Folder: QVERIFY(QDir().mkdir(path)); break;
        }

        bool ok = true;
        QVERIFY(LineFile::read(path, &ok).isEmpty());
        QVERIFY(!ok);

        // Writing through the link would replace /dev/zero itself when run as root: the
        // pipe and the folder show the refusal without that risk.
        if (special == Special::LinkToDevZero)
            return;
        QString error;
        // Writing is refused too, and the reason says the path is not a regular file.
        QVERIFY(!LineFile::write(path, {QStringLiteral("a")}, &error));
        QVERIFY2(error.contains(QStringLiteral("not a regular file")), qPrintable(error));
        const QFileInfo info(path);
        // The folder or FIFO is still there, not replaced by a regular file.
        QCOMPARE(info.isDir(), special == Special::Folder);
        QVERIFY(!info.isFile());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

KAVIMO_TEST_MAIN(TestLineFile)
#include "tst_LineFile.moc"
