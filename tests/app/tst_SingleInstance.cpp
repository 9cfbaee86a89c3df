/*
 * Tests the single-instance channel by keeping one running SingleInstance on fresh temporary data
 * and runtime folders and letting later starts, raw socket clients and another user reach it. init
 * makes the folders and takes the lock before every test, and cleanup drops the instance.
 * startAgain runs a later start on a worker thread while this thread's event loop lets the running
 * instance answer. send writes raw bytes and collects the reply until the peer hangs up. The cases
 * check which messages are answered with "OK", which addresses are emitted, the per-second window
 * budget and the hand-off to a real frame.
 */
#include "app/SingleInstance.h"

#include "FrameFixture.h"
#include "browser/TChildWin1.h"
#include "TestMain.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds a message the way the channel expects it: the header line, one address per line, then an
// empty line that ends the message.
QByteArray message(const QList<QByteArray> &lines)
{
    QByteArray bytes = "KAVIMO-OPEN 1\n";
    for (const QByteArray &line : lines)
        bytes += line + '\n';
    return bytes + '\n';
}

// Makes count distinct addresses, p0 to p(count-1), so tests can check how many came through and
// in what order.
QList<QByteArray> numbered(int count)
{
    QList<QByteArray> lines;
    for (int i = 0; i < count; ++i)
        lines << "http://p" + QByteArray::number(i) + ".example/";
    return lines;
}

} // namespace

// The channel through which a later start hands its addresses to the running program:
// what it opens, what it drops, and whom it answers.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<SingleInstance> m_running;

    QString socketPath() const { return SingleInstance::socketPath(m_data->path(), m_runtime->path()); }

    // A later start on the same folder, run beside this thread's event loop as it would
    // run in a process of its own. Returns what acquire returned and whether it was answered.
    std::pair<bool, bool> startAgain(const QStringList &addresses, const QString &dataFolder = QString())
    {
        // The thread writes these two by reference, and they are read only after wait(), so the
        // join orders the writes before the reads.
        bool acquired = true;
        bool reached = false;
        const QString folder = dataFolder.isEmpty() ? m_data->path() : dataFolder;
        // The fixture's runtime folder is used only with the fixture's own data folder, so a
        // caller's folder is not paired with it.
        const QString runtime = dataFolder.isEmpty() ? m_runtime->path() : QString();
        std::unique_ptr<QThread> second(QThread::create([&] {
            SingleInstance later(folder, runtime);
            acquired = later.acquire(addresses, &reached);
        }));
        second->start();
        // The running instance lives on this thread, so this loop has to spin while the thread
        // waits for an answer; blocking in wait() first would leave nobody to answer. The lambda
        // is there because QTest macros return on failure and need a void function.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 20000); }();
        // Once isFinished is true this only joins the thread; it no longer blocks the event loop.
        second->wait();
        return {acquired, reached};
    }

    // Sends bytes as another program could, and returns what the running one answered
    // before it hung up.
    QByteArray send(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        [&] { QVERIFY(socket.waitForConnected(2000)); }();
        socket.write(bytes);
        QByteArray answer;
        // Replies are gathered while the QTRY below spins the event loop; the final readAll picks
        // up bytes still buffered when the socket closed.
        connect(&socket, &QLocalSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
        // Every case ends with the server hanging up. Dropped messages leave an empty answer
        // rather than a timeout.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 10000); }();
        return answer + socket.readAll();
    }

private slots:
    void init()
    {
        m_runtime = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        m_running = std::make_unique<SingleInstance>(m_data->path(), m_runtime->path());
        // The first instance on a fresh pair of folders must win the lock, or every test below
        // would be measuring a second start.
        QVERIFY(m_running->acquire());
    }

    void cleanup()
    {
        // Releases the lock and socket before init makes new folders for the next test.
        m_running.reset();
    }

    void secondStartHandsItsAddressesOver()
    {
        QSignalSpy opened(m_running.get(), &SingleInstance::openRequested);
        QSignalSpy forward(m_running.get(), &SingleInstance::comeForward);
        const QStringList addresses{QStringLiteral("https://a.example/x y?q=ä"), QStringLiteral("file:///tmp/a b.html")};
        const auto [acquired, reached] = startAgain(addresses);
        QVERIFY(!acquired);
        QVERIFY(reached);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toStringList(), addresses);
        QCOMPARE(forward.size(), 1);
    }

    void secondStartWithoutAddressesOnlyBringsItForward()
    {
        QSignalSpy opened(m_running.get(), &SingleInstance::openRequested);
        QSignalSpy forward(m_running.get(), &SingleInstance::comeForward);
        const auto [acquired, reached] = startAgain({});
        QVERIFY(!acquired);
        QVERIFY(reached);
        QCOMPARE(opened.size(), 0);
        QCOMPARE(forward.size(), 1);
    }

    // Another data folder is another program: it starts and takes its own lock.
    void anotherFolderRunsBeside()
    {
        QTemporaryDir other;
        SingleInstance beside(other.path(), m_runtime->path());
        QVERIFY(beside.acquire());
    }

    void messages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A row with no addresses and answered true still expects the window to come forward.
        QTest::addColumn<QStringList>("opened"); // empty with answered false: dropped
        QTest::addColumn<bool>("answered");

        // The second address is percent-decoded, so "p%20q" arrives as "p q".
        QTest::newRow("two addresses") << message({"http://a.example/", "https://b.example/p%20q"})
                                       << QStringList{"http://a.example/", "https://b.example/p q"} << true;
        QTest::newRow("no address") << message({}) << QStringList{} << true;
        // The channel carries them; the frame refuses them as it refuses typed ones.
        QTest::newRow("addresses the frame refuses") << message({"javascript:alert(1)", "chrome://settings"})
                                                     << QStringList{"javascript:alert(1)", "chrome://settings"} << true;
        QStringList twenty;
        for (const QByteArray &line : numbered(20))
            twenty << QString::fromLatin1(line);
        // Twenty addresses are the most one message may carry. Twenty-one drop the whole message
        // rather than cutting it to twenty.
        QTest::newRow("twenty addresses") << message(numbered(20)) << twenty << true;
        QTest::newRow("twenty-one addresses") << message(numbered(21)) << QStringList{} << false;
        // A single line of 64 KiB plus its scheme and header goes past the size limit even though
        // the message is well formed.
        QTest::newRow("over 64 KB") << message({"http://a.example/" + QByteArray(64 * 1024, 'a')}) << QStringList{}
                                    << false;
        // No newline at all, so the server must give up on size before ever seeing an end.
        QTest::newRow("over 64 KB without an end") << QByteArray(70 * 1024, 'x') << QStringList{} << false;
        QByteArray garbage;
        // Fills the message with bytes from across the whole range, then adds the empty line so
        // that it ends but does not parse.
        for (int i = 0; i < 4096; ++i)
            garbage += char((i * 7919) % 256);
        QTest::newRow("binary garbage") << garbage + "\n\n" << QStringList{} << false;
        QTest::newRow("another program's greeting") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n\n\n")
                                                    << QStringList{} << false;
        QTest::newRow("a control character") << message({"http://a.example/\x01"}) << QStringList{} << false;
        // The explicit length keeps the zero byte: 17 bytes of address, the zero, and "x" make 19.
        // A plain char pointer would stop at the zero.
        QTest::newRow("a zero byte") << message({QByteArray("http://a.example/\0x", 19)}) << QStringList{} << false;
        QTest::newRow("a blank") << message({"http://a.example/ x"}) << QStringList{} << false;
        QTest::newRow("a line that is no address") << message({"http://a.example/", "no address"}) << QStringList{}
                                                   << false;
        QTest::newRow("no scheme") << message({"a.example"}) << QStringList{} << false;
        // A byte above 0x7F in a line drops the message; only seven-bit text is accepted.
        QTest::newRow("eight-bit text") << message({"http://a.example/\xc3\xa4"}) << QStringList{} << false;
    }

    void messages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, opened);
        QFETCH(bool, answered);
        qint64 now = 0;
        // Fixing the clock keeps the window budget from depending on real time between rows.
        m_running->setSteadyClock([&now] { return now; });
        QSignalSpy openSpy(m_running.get(), &SingleInstance::openRequested);
        QSignalSpy forward(m_running.get(), &SingleInstance::comeForward);
        // An accepted message is answered "OK\n"; a dropped one gets nothing before the hang-up.
        QCOMPARE(send(bytes), answered ? QByteArray("OK\n") : QByteArray());
        QCOMPARE(openSpy.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(openSpy.at(0).at(0).toStringList(), opened);
        QCOMPARE(forward.size(), answered ? 1 : 0);
        // The static parser has to agree with what the server did for the same bytes.
        QCOMPARE(SingleInstance::readMessage(bytes).has_value(), answered);

        // Whatever came before, the next start is still heard.
        now += 1000;
        const auto [acquired, reached] = startAgain({QStringLiteral("http://after.example/")});
        QVERIFY(!acquired);
        QVERIFY(reached);
        // last() is used because rows that opened addresses already put one emission in the spy.
        QCOMPARE(openSpy.last().at(0).toStringList(), QStringList{QStringLiteral("http://after.example/")});
    }

    void atMostTwentyWindowsASecond()
    {
        qint64 now = 5000;
        m_running->setSteadyClock([&now] { return now; });
        QSignalSpy opened(m_running.get(), &SingleInstance::openRequested);
        // At 5000 the first 15 fit within the budget of twenty.
        QCOMPARE(send(message(numbered(15))), QByteArray("OK\n"));
        QCOMPARE(opened.last().at(0).toStringList().size(), 15);
        QCOMPARE(send(message(numbered(15))), QByteArray("OK\n"));
        // The second 15 fall in the same second, so only 20 - 15 = 5 are emitted, from the front
        // of the list.
        QCOMPARE(opened.last().at(0).toStringList().size(), 5);
        QCOMPARE(opened.last().at(0).toStringList().first(), QStringLiteral("http://p0.example/"));
        now += 999;
        // At 5999 the budget is still spent. The message is answered, but no emission happens at
        // all rather than an empty list.
        QCOMPARE(send(message(numbered(3))), QByteArray("OK\n"));
        QCOMPARE(opened.size(), 2); // none opened
        now += 1;
        // At 6000, a full second after 5000, all twenty open again.
        QCOMPARE(send(message(numbered(20))), QByteArray("OK\n"));
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.last().at(0).toStringList().size(), 20);
    }

    // Another user on the machine is not answered, even where the socket's file would
    // let them in.
    void anotherUserIsNotAnswered_data()
    {
        QTest::addColumn<bool>("openToAll");
        QTest::newRow("the socket as it is made") << false;
        QTest::newRow("the socket opened to everyone") << true;
    }

    void anotherUserIsNotAnswered()
    {
        QFETCH(bool, openToAll);
        // Dropping to another user's identity needs root.
        if (::geteuid() != 0)
            QSKIP("needs root, to run a client as the user nobody");
        const QString python = QStringLiteral("/usr/bin/python3");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        QVERIFY2(QFile::exists(python) && !setpriv.isEmpty(), "needs /usr/bin/python3 and setpriv");
        // Lets other users traverse the runtime folder (0705), so that only the socket file's mode
        // or the server's own check can stop them.
        QVERIFY(QFile::setPermissions(m_runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                             | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                             | QFileDevice::ExeOther));
        // With the socket file opened to everyone, the connection goes through and the server
        // itself has to refuse the peer.
        if (openToAll)
            QVERIFY(::chmod(QFile::encodeName(socketPath()).constData(), 0777) == 0);
        QSignalSpy opened(m_running.get(), &SingleInstance::openRequested);
        QSignalSpy forward(m_running.get(), &SingleInstance::comeForward);
        // The client prints "refused" when connect fails, or "answer:" followed by whatever came
        // back before the hang-up. Its 8-second timeout falls inside the 15 seconds waited below.
        const QString client = QStringLiteral(
            "import socket, sys\n"
            "s = socket.socket(socket.AF_UNIX)\n"
            "s.settimeout(8)\n"
            "try:\n"
            "    s.connect(sys.argv[1])\n"
            "except OSError:\n"
            "    print('refused'); sys.exit(0)\n"
            "s.sendall(b'KAVIMO-OPEN 1\\nhttp://a.example/\\n\\n')\n"
            "answer = b''\n"
            "try:\n"
            "    while True:\n"
            "        part = s.recv(100)\n"
            "        if not part: break\n"
            "        answer += part\n"
            "except OSError:\n"
            "    pass\n"
            "print('answer:' + answer.decode())\n");
        QProcess nobody;
        // Runs the client as user and group 65534 with no extra groups, so no shared group can
        // grant access.
        nobody.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"), python, QStringLiteral("-c"), client, socketPath()});
        QTRY_COMPARE_WITH_TIMEOUT(nobody.state(), QProcess::NotRunning, 15000);
        const QByteArray said = nobody.readAllStandardOutput().trimmed();
        // Without openToAll the file mode refuses the connection. With it, the connection is
        // accepted but closed with an empty answer.
        QCOMPARE(said, openToAll ? QByteArray("answer:") : QByteArray("refused"));
        QCOMPARE(opened.size(), 0);
        QCOMPARE(forward.size(), 0);
    }

    // The running program opens what it is handed as it opens a typed address: in a new
    // window while the switch is on, and never an address it refuses.
    void theFrameOpensWhatItIsHanded()
    {
        // Frees the lock so the frame can take it in its own folder; the later start below then
        // reaches the frame's instance.
        m_running.reset();
        FrameFixture fixture;
        fixture.writeOptions({});
        TKavimo1 &frame = fixture.start();
        // Counted before, because the fixture may already show windows.
        const int before = int(frame.browserWindows().size());
        const QString page = QStringLiteral("http://127.0.0.1:9/handed.html");
        const auto [acquired, reached]
            = startAgain({QStringLiteral("javascript:alert(1)"), page, QStringLiteral("chrome://settings")},
                         fixture.folder());
        QVERIFY(!acquired);
        QVERIFY(reached);
        // Of the three addresses only the http page opens a window, titled with its address while
        // it loads nothing.
        QTRY_COMPARE(int(frame.browserWindows().size()), before + 1);
        QCOMPARE(frame.browserWindows().last()->windowTitle(), page);
        // One error for each refused address: the javascript and the chrome one.
        QTRY_COMPARE(fixture.prompter.errors.size(), 2);
    }
};

KAVIMO_TEST_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"
