// The mail test programs where their servers cannot start: under CI or
// KAVIMO_REQUIRE_SERVERS=1 they fail, saying which server and why; elsewhere they skip
// with the reason. Each program is run with a PATH on which no server program is found.

#include "TestMain.h"

#include <QProcess>
#include <QTest>

// Runs the other mail test programs as child processes, whose paths come from the KAVIMO_*_TEST
// build macros, and reads their merged output.
class tst_ServerRequirement : public QObject
{
    Q_OBJECT

private slots:
    void missingServers_data()
    {
        // One row per case: the program, an optional NAME=VALUE setting (empty for none), whether
        // a non-zero exit is expected, and the text of the reason the program must print.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("reason");
        const QString secrets = QStringLiteral(KAVIMO_SECRET_STORE_TEST);
        const QString pop3 = QStringLiteral(KAVIMO_POP3_TEST);
        const QString smtp = QStringLiteral(KAVIMO_SMTP_TEST);
        // With neither CI nor KAVIMO_REQUIRE_SERVERS set, a missing server is a skip. The
        // "CI=false" row shows that CI set to false also skips, so only the value true counts as
        // CI.
        QTest::newRow("secret service, on a developer's machine") << secrets << "" << false << "no secret service here";
        QTest::newRow("secret service, under CI") << secrets << "CI=true" << true << "no secret service here";
        QTest::newRow("dovecot, CI=false") << pop3 << "CI=false" << false << "dovecot cannot run here";
        QTest::newRow("dovecot, required") << pop3 << "KAVIMO_REQUIRE_SERVERS=1" << true << "dovecot cannot run here";
        QTest::newRow("SMTP server, under CI") << smtp << "CI=true" << true << "the SMTP server cannot run here";
    }
    void missingServers()
    {
        QFETCH(QString, program);
        QFETCH(QString, setting);
        QFETCH(bool, fails);
        QFETCH(QString, reason);
        // The inherited CI and KAVIMO_REQUIRE_SERVERS are removed so that only the row's setting
        // decides; otherwise a run under CI would make every row fail.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("CI"));
        environment.remove(QStringLiteral("KAVIMO_REQUIRE_SERVERS"));
        // A PATH naming a folder that does not exist means no server program can be found. The
        // offscreen platform lets the child run without a display.
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!setting.isEmpty())
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        QProcess test;
        test.setProcessEnvironment(environment);
        // Both output streams go into one buffer, so readAll sees everything QTest printed.
        test.setProcessChannelMode(QProcess::MergedChannels);
        test.start(program, {});
        QVERIFY2(test.waitForFinished(120000), qPrintable(program));
        const QString output = QString::fromLocal8Bit(test.readAll());
        // A crash would end with CrashExit; a required server must fail through QTest with a
        // normal exit and a non-zero code.
        QCOMPARE(test.exitStatus(), QProcess::NormalExit);
        QVERIFY2((test.exitCode() != 0) == fails, qPrintable(output));
        // "FAIL!  : " and "SKIP   : " are the prefixes of QTest's plain-text log lines, so this
        // checks that the program failed or skipped as a test, not in some other way.
        QVERIFY2(output.contains(fails ? QLatin1String("FAIL!  : ") : QLatin1String("SKIP   : ")), qPrintable(output));
        QVERIFY2(output.contains(reason), qPrintable(output));
    }
};

KAVIMO_TEST_MAIN(tst_ServerRequirement)
#include "tst_ServerRequirement.moc"
