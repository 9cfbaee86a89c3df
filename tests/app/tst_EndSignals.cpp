// The system's requests to end, taken by a child program that ends as Kavimo does: from
// its event loop when that runs, and also when it is stuck.

#include "TestMain.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

// True while a SIGTERM sent to the process has not been delivered to it.
bool termPending(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const quint64 bit = quint64(1) << (SIGTERM - 1);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if ((line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
            && (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit))
            return true;
    }
    return false;
}

} // namespace

class TestEndSignals : public QObject
{
    Q_OBJECT

private slots:
    void endsEvenWhenStuck_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("grace");
        QTest::addColumn<int>("signalCount");
        QTest::addColumn<bool>("endHandlerRuns");
        QTest::newRow("event loop runs") << "loop" << "600" << 1 << true;
        // The grace runs out: SIGALRM ends it.
        QTest::newRow("stuck, asked once") << "stuck" << "1" << 1 << false;
        // Asked again: ends at once, long before its grace.
        QTest::newRow("stuck, asked twice") << "stuck" << "600" << 2 << false;
    }

    void endsEvenWhenStuck()
    {
        QFETCH(QString, mode);
        QFETCH(QString, grace);
        QFETCH(int, signalCount);
        QFETCH(bool, endHandlerRuns);
        QProcess child;
        child.start(QStringLiteral(END_SIGNALS_CHILD), {mode, grace});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        while (!child.canReadLine())
            QVERIFY2(child.waitForReadyRead(30000), "the child did not start its event loop");
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));

        for (int i = 0; i < signalCount; ++i) {
            // Two signals sent at once could reach it as one: the second waits until the
            // first is no longer pending.
            if (i > 0)
                QTRY_VERIFY2(!termPending(child.processId()), "the first signal did not reach the child");
            QCOMPARE(::kill(pid_t(child.processId()), SIGTERM), 0);
        }
        QVERIFY2(child.waitForFinished(60000), "the child did not end");
        const QByteArray said = child.readAllStandardOutput();
        QCOMPARE(said.contains("ended"), endHandlerRuns);
        QCOMPARE(child.exitStatus(), endHandlerRuns ? QProcess::NormalExit : QProcess::CrashExit);
        if (endHandlerRuns)
            QCOMPARE(child.exitCode(), 0);
    }
};

KAVIMO_TEST_MAIN(TestEndSignals)
#include "tst_EndSignals.moc"
