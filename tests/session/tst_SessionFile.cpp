/*
 * Checks the session journal's round trip and its failure cases. SessionFile writes and reads one
 * file, Session.json, in the folder it is given. serialise and parse turn a Session into bytes and
 * back, and read reports Read, Damaged or Missing. SessionWriter takes serialised bytes through
 * post and reports through finish and the writeFailed signal.
 */
#include "FileBytes.h"
#include "TestMain.h"
#include "session/store/SessionFile.h"
#include "session/store/SessionWriter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The rows hold a percent escape, quotes and a non-ASCII letter in a title, an empty title and a
// negative left edge, and a round trip must keep each of them.
Session sample()
{
    Session session;
    session.windows = {
        {QStringLiteral("http://127.0.0.1:8080/a.html"), QStringLiteral("Page A"), QRect(10, 20, 400, 300), false, false, false},
        {QStringLiteral("file:///tmp/b%20c.htm"), QStringLiteral("B \"quoted\" \u00e9"), QRect(0, 0, 780, 450), true, false, false},
        {QStringLiteral("https://example.org/"), QString(), QRect(-30, 5, 320, 240), false, true, true},
    };
    session.active = 1;
    session.listRun = QStringLiteral("News|3");
    return session;
}

} // namespace

class TestSessionFile : public QObject
{
    Q_OBJECT

private slots:
    void aSessionReadsBackAsItWasWritten_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::newRow("running") << false;
        QTest::newRow("ended normally") << true;
    }
    void aSessionReadsBackAsItWasWritten()
    {
        QFETCH(bool, clean);
        QTemporaryDir dir;
        Session session = sample();
        session.clean = clean;
        const SessionFile file(dir.path());
        QVERIFY(file.write(SessionFile::serialise(session)));
        QCOMPARE(file.path(), dir.filePath(QStringLiteral("Session.json")));
        Session read;
        QCOMPARE(file.read(read), SessionFile::State::Read);
        QCOMPARE(read, session);
    }

    void aDamagedJournalIsToldFromAWholeOne_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = SessionFile::serialise(sample());
        // The first four rows are not valid JSON. The last three are, but they lack the windows
        // list, a window's address or a full four-number place.
        QTest::newRow("cut in the middle") << whole.left(whole.size() / 2);
        QTest::newRow("last brace missing") << whole.chopped(1);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zeros") << QByteArray(512, '\0');
        QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
        QTest::newRow("no windows") << QByteArray(R"({"active":0,"clean":false})");
        QTest::newRow("a window without address")
            << QByteArray(R"({"windows":[{"title":"A","place":[0,0,10,10]}],"active":0,"clean":false})");
        QTest::newRow("a place cut short")
            << QByteArray(R"({"windows":[{"address":"a.org","place":[0,0]}],"active":0,"clean":false})");
    }
    void aDamagedJournalIsToldFromAWholeOne()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const SessionFile file(dir.path());
        QVERIFY(writeBytes(file.path(), bytes));
        // read starts from a full sample, so comparing with Session() proves that a Damaged result
        // empties the output.
        Session read = sample();
        QCOMPARE(file.read(read), SessionFile::State::Damaged);
        QCOMPARE(read, Session());
    }

    void aMissingJournalIsNoSession()
    {
        QTemporaryDir dir;
        Session read = sample();
        QCOMPARE(SessionFile(dir.path()).read(read), SessionFile::State::Missing);
        QCOMPARE(read, Session());
    }

    void anActiveRowOutsideTheWindowsIsNone()
    {
        Session session = sample();
        session.active = 7;
        Session read;
        QVERIFY(SessionFile::parse(SessionFile::serialise(session), read));
        // With only three windows, an active row of 7 parses to -1 instead of failing the whole
        // journal.
        QCOMPARE(read.active, -1);
    }

    void theWriterWritesTheNewestOfWhatWasPosted()
    {
        QTemporaryDir dir;
        const SessionFile file(dir.path());
        SessionWriter writer(file);
        Session session = sample();
        for (int n = 1; n <= 20; ++n) {
            session.windows.append({QStringLiteral("http://127.0.0.1/%1").arg(n), QString(), QRect(0, 0, 10, 10),
                                    false, false, false});
            // Twenty snapshots are posted, each one window longer. An empty string from finish
            // means no write failed, and the file must then hold the last, 23-window session.
            writer.post(SessionFile::serialise(session));
        }
        QCOMPARE(writer.finish(), QString());
        Session read;
        QCOMPARE(file.read(read), SessionFile::State::Read);
        QCOMPARE(read, session);
    }

    void aFailedWriteIsToldAndKeepsNothingHalfWritten()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("plain")), "a file, not a folder"));
        // The folder path names a plain file, so the journal cannot be written inside it.
        const SessionFile file(dir.filePath(QStringLiteral("plain")));
        SessionWriter writer(file);
        QSignalSpy failed(&writer, &SessionWriter::writeFailed);
        writer.post(SessionFile::serialise(sample()));
        QVERIFY(!writer.finish().isEmpty());
        // finish returns the error text, and writeFailed is emitted once with a non-empty message
        // as its first argument. QTRY waits in case the signal comes through the event loop.
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    }
};

KAVIMO_TEST_MAIN(TestSessionFile)
#include "tst_SessionFile.moc"
