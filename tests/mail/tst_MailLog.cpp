// The mail log EMail.Log in a temporary program folder: a log from the Windows program
// is read and written back with the lines of a send appended, nothing is lost when the
// file could not be read whole, and the lines a send makes.

#include "FileBytes.h"
#include "FixedClock.h"
#include "TestMain.h"
#include "Unreadable.h"
#include "common/LineFile.h"
#include "common/LocaleText.h"
#include "common/ProgramPaths.h"
#include "mail/store/MailLog.h"
#include "mail/store/ToAddresses.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A clock that moves on a second each time it is read.
class TickingClock : public FixedClock
{
public:
    // Returns time plus the number of earlier reads: the first call gives time itself, the second
    // time + 1 s, and so on.
    QDateTime now() const override
    {
        return time.addSecs(m_reads++);
    }

private:
    // mutable because now() is const yet must count its calls.
    mutable int m_reads = 0;
};

// Builds the expected log line "file - address - date time" with the locale's short date and long
// time, so expectations follow the machine's locale.
QString line(const QString &file, const QString &address, const QDateTime &time)
{
    return file + QStringLiteral(" - ") + address + QStringLiteral(" - ") + LocaleText::shortDate(time.date())
        + QLatin1Char(' ') + LocaleText::longTime(time.time());
}

} // namespace

class tst_MailLog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Remade in init() for each test so every MailLog sees a fresh program folder.
    std::unique_ptr<ProgramPaths> m_paths;

    QString logPath() const { return m_dir.filePath(QStringLiteral("EMail.Log")); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Emptied and remade before each test so no EMail.Log from an earlier test remains.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_paths = std::make_unique<ProgramPaths>(m_dir.path());
    }

    void noLogIsEmptyAndTheFirstCloseCreatesIt()
    {
        MailLog log(*m_paths);
        // A missing log reads as an empty list, and writing an empty list still creates the file
        // with zero bytes.
        QVERIFY(log.GetEMailLog().isEmpty());
        QString error;
        QVERIFY2(log.BuildEMailLog({}, &error), qPrintable(error));
        QVERIFY(QFileInfo(logPath()).isFile());
        QCOMPARE(QFileInfo(logPath()).size(), 0);
    }

    void aWindowsLogIsKeptWithTheNewLinesAfterIt()
    {
        // Single-byte accented letters with CRLF endings; the expected lines below show them read
        // as ü and é.
        const QByteArray old = "C:\\Bilder\\M\xFCnchen.jpg - anna@example.de - 03.02.2009 14:05:06\r\n"
                               "C:\\Docs\\Caf\xE9 Menu.doc - bob@example.com - 03.02.2009 14:05:07\r\n";
        QVERIFY(writeBytes(logPath(), old));
        MailLog log(*m_paths);
        QStringList lines = log.GetEMailLog();
        QCOMPARE(lines, (QStringList{QStringLiteral("C:\\Bilder\\München.jpg - anna@example.de - 03.02.2009 14:05:06"),
                                     QStringLiteral("C:\\Docs\\Café Menu.doc - bob@example.com - 03.02.2009 14:05:07")}));

        FixedClock clock;
        // One file and one address give exactly one new line, at the fixed clock's time.
        const QStringList added = MailLog::SetUpLog({QStringLiteral("/home/me/Zoë.txt")}, {QStringLiteral("zoe@example.org")}, clock);
        lines += added;
        QString error;
        QVERIFY2(log.BuildEMailLog(lines, &error), qPrintable(error));
        // Rewritten in UTF-8, every old line kept as it was read.
        QCOMPARE(readBytes(logPath()), QByteArray("C:\\Bilder\\M\xC3\xBCnchen.jpg - anna@example.de - 03.02.2009 14:05:06\r\n"
                                                  "C:\\Docs\\Caf\xC3\xA9 Menu.doc - bob@example.com - 03.02.2009 14:05:07\r\n")
                                           + added.at(0).toUtf8() + "\r\n");
        // A new MailLog reads back exactly the lines written.
        QCOMPARE(MailLog(*m_paths).GetEMailLog(), lines);
    }

    void aLogNotReadWholeIsNeverRewritten_data()
    {
        QTest::addColumn<bool>("inPart"); // else not at all
        QTest::newRow("larger than the read limit") << true;
        QTest::newRow("not readable") << false;
    }

    void aLogNotReadWholeIsNeverRewritten()
    {
        QFETCH(bool, inPart);
        const QByteArray bytes = "/a.txt - a@x - 1/2/09 1:02:03\r\n/b.txt - b@x - 1/2/09 1:02:04\r\n";
        QVERIFY(writeBytes(logPath(), bytes));
        MailLog log(*m_paths);
        QStringList lines;
        if (inPart) {
            // The first line is 31 bytes with its CRLF, so a 40-byte limit lets it be read but not
            // the second line, giving one line; the limit is static and is restored at once for
            // the other tests.
            const qint64 limit = LineFile::sizeLimit();
            LineFile::setSizeLimit(40);
            lines = log.GetEMailLog();
            LineFile::setSizeLimit(limit);
        } else {
            // With the file unreadable nothing is read, so the list is empty.
            QVERIFY(whileUnreadable(logPath(), [&] { lines = log.GetEMailLog(); }));
        }
        QCOMPARE(lines.size(), inPart ? 1 : 0);
        lines << QStringLiteral("/c.txt - c@x - 1/2/09 1:02:05");
        QString error;
        // Writing after a partial or failed read is refused, the error names the log in native
        // separators, and the file's bytes stay as they were.
        QVERIFY(!log.BuildEMailLog(lines, &error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(logPath())), qPrintable(error));
        QCOMPARE(readBytes(logPath()), bytes);
    }

    void aSendLogsEachFileForEachAddressSent_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("toText");
        QTest::addColumn<QStringList>("expected"); // file|address per line, in order
        const QStringList three{QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")};
        QTest::newRow("three files, two addresses")
            << three << "ann@x;bob@x"
            << QStringList{"/p/a.jpg|ann@x", "/p/a.jpg|bob@x", "/p/b.jpg|ann@x", "/p/b.jpg|bob@x", "/p/c.jpg|ann@x",
                           "/p/c.jpg|bob@x"};
        // The ';' at the end gives no empty address, so each file gets one line.
        QTest::newRow("a To text ending in ;") << QStringList{"/p/a.jpg", "/p/b.jpg"} << "ann@x;"
                                                << QStringList{"/p/a.jpg|ann@x", "/p/b.jpg|ann@x"};
        // Addresses keep their spaces; only the ';' splits them.
        QTest::newRow("addresses untrimmed") << QStringList{"/p/a.jpg"} << "ann@x; bob@x "
                                              << QStringList{"/p/a.jpg|ann@x", "/p/a.jpg| bob@x "};
        // No files or no addresses give no lines at all.
        QTest::newRow("no attachments") << QStringList{} << "ann@x;bob@x" << QStringList{};
        QTest::newRow("no address sent") << three << "" << QStringList{};
    }

    void aSendLogsEachFileForEachAddressSent()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, toText);
        QFETCH(QStringList, expected);
        TickingClock clock;
        // Lines run file by file, each file once for every address in order, so two addresses give
        // a.jpg twice before b.jpg.
        const QStringList lines = MailLog::SetUpLog(files, ToAddresses::pieces(toText), clock);
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList fileAndAddress = expected.at(i).split(QLatin1Char('|'));
            // The time is read anew for every line.
            QCOMPARE(lines.at(i), line(fileAndAddress.at(0), fileAndAddress.at(1), clock.time.addSecs(i)));
        }
    }
};

KAVIMO_TEST_MAIN(tst_MailLog)
#include "tst_MailLog.moc"
