// The test SMTP server, driven by Python's smtplib: each listener, each login, the
// refusals it was set up for, and the plain sending client of the benchmark.

#include "MailServers.h"
#include "ServerRequirement.h"
#include "TestMain.h"
#include "TestSmtpServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Put in options() as "user:password", the account the tests log in with.
const QString User = QStringLiteral("sender@kavimo.test");
const QString Password = QStringLiteral("open sesame");
// Given in rejectRecipients: the server refuses this recipient with 550, and the others are still
// accepted.
const QString Rejected = QStringLiteral("nobody@kavimo.test");
// Given in dropOnData: a message addressed to it makes the server close the connection after DATA.
const QString Dropped = QStringLiteral("crash@kavimo.test");
// Loopback addresses: Good is used on the STARTTLS and TLS ports, Plain on the plain port. A
// certificate check against OtherName is expected to fail.
const QString Good = QStringLiteral("127.0.0.1");
const QString Plain = QStringLiteral("127.0.0.2");
const QString OtherName = QStringLiteral("127.0.0.3");

// A line that starts with a dot goes over the wire doubled: it must come back single.
const QByteArray Message = "From: sender@kavimo.test\r\nTo: reader@kavimo.test\r\nSubject: Hello\r\n\r\n"
                           ".a line with a dot\r\nThe end.\r\n";

// One smtplib session, as told by the JSON argument; prints what happened as JSON:
// the EHLO keywords and AUTH mechanisms before any STARTTLS, the login's code, the
// refused recipients, or the error (a reply code, or the exception's name).
const char Client[] = R"(
import json, smtplib, ssl, sys
a = json.loads(sys.argv[1])
out = {}
try:
    context = ssl.create_default_context(cafile=a["ca"])
    if a["mode"] == "tls":
        c = smtplib.SMTP_SSL(a["host"], a["port"], context=context, timeout=20)
    else:
        c = smtplib.SMTP(a["host"], a["port"], timeout=20)
    c.ehlo()
    out["features"] = sorted(c.esmtp_features)
    out["auth"] = c.esmtp_features.get("auth", "").split()
    if a["mode"] == "starttls":
        c.starttls(context=context)
        c.ehlo()
    if a.get("mechanism"):
        c.user, c.password = a["user"], a["password"]
        name = a["mechanism"]
        out["login"] = c.auth(name, getattr(c, "auth_" + name.lower().replace("-", "_")))[0]
    if a.get("to"):
        refused = c.sendmail(a["from"], a["to"], a["data"].encode())
        out["refused"] = {address: reply[0] for address, reply in refused.items()}
    c.quit()
except smtplib.SMTPResponseException as e:
    out["error"] = e.smtp_code
except Exception as e:
    out["error"] = type(e).__name__
print(json.dumps(out))
)";

// One client run. The defaults use STARTTLS to Good with no login and no message. port stays 0
// until a test sets it.
struct Session
{
    QString host = Good;
    quint16 port = 0;
    QString mode = QStringLiteral("starttls"); // "starttls", "tls" or "plain"
    QString mechanism;                         // empty: no login
    QString user = User;
    QString password = Password;
    QStringList to;                            // empty: no message
};

} // namespace

class tst_TestSmtpServer : public QObject
{
    Q_OBJECT

private:
    MailServers m_servers;
    // Built from m_servers, which is declared first and is therefore constructed before it.
    TestSmtpServer m_smtp{m_servers};

    // The whole session goes to the script as one compact JSON object, read as sys.argv[1].
    // Message is ASCII only, so the Latin-1 decoding here and the script's encode() give back the
    // same bytes.
    QStringList clientArguments(const Session &session) const
    {
        const QJsonObject arguments{
            {"ca", m_servers.authorityFile()},
            {"host", session.host},
            {"port", session.port},
            {"mode", session.mode},
            {"mechanism", session.mechanism},
            {"user", session.user},
            {"password", session.password},
            {"from", "sender@kavimo.test"},
            {"to", QJsonArray::fromStringList(session.to)},
            {"data", QString::fromLatin1(Message)},
        };
        return {QStringLiteral("-c"), QString::fromLatin1(Client),
                QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact))};
    }

    // Waits up to 30 s, longer than the script's own 20 s socket timeout. When stdout holds no
    // JSON object, for instance when Python fails before printing, the stderr text becomes the
    // error.
    QJsonObject run(const Session &session) const
    {
        QProcess client;
        client.start(TestSmtpServer::python(), clientArguments(session));
        if (!client.waitForFinished(30000))
            return {{"error", "client did not finish"}};
        const QJsonObject result = QJsonDocument::fromJson(client.readAllStandardOutput()).object();
        if (result.isEmpty())
            return {{"error", QString::fromLocal8Bit(client.readAllStandardError())}};
        return result;
    }

    // Any name other than "tls" and "plain", "starttls-skipped" included, maps to the STARTTLS
    // port.
    quint16 port(const QString &listener) const
    {
        if (listener == QLatin1String("tls"))
            return m_smtp.tlsPort();
        if (listener == QLatin1String("plain"))
            return m_smtp.plainPort();
        return m_smtp.startTlsPort();
    }

    // A second account, "other", lets the "another user's password" row use a password that does
    // exist, but for another user.
    static TestSmtpServer::Options options()
    {
        TestSmtpServer::Options o;
        o.users = QStringList{User + QLatin1Char(':') + Password, QStringLiteral("other@kavimo.test:other")};
        o.rejectRecipients = QStringList{Rejected};
        o.dropOnData = QStringList{Dropped};
        return o;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // When the server cannot start, the reason is passed on to KAVIMO_SERVER_MISSING.
        if (!m_smtp.start(options(), &error))
            KAVIMO_SERVER_MISSING(QStringLiteral("the SMTP server cannot run here: ") + error);
    }

    // The tests read received mail, the command log and the in-clear count as counting from zero,
    // so the server is cleared before each test.
    void init() { m_smtp.clear(); }

    void receives_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("mechanism");
        // Whether the server should mark the mail as received over an encrypted connection.
        QTest::addColumn<bool>("tls");
        QTest::newRow("STARTTLS, PLAIN") << "starttls" << "PLAIN" << true;
        QTest::newRow("STARTTLS, LOGIN") << "starttls" << "LOGIN" << true;
        QTest::newRow("TLS, CRAM-MD5") << "tls" << "CRAM-MD5" << true;
        QTest::newRow("TLS, no login") << "tls" << "" << true;
        QTest::newRow("plain, no login") << "plain" << "" << false;
    }
    void receives()
    {
        QFETCH(QString, listener);
        QFETCH(QString, mechanism);
        QFETCH(bool, tls);
        Session session;
        // The plain listener is reached at Plain; the others are reached at Good.
        session.host = listener == QLatin1String("plain") ? Plain : Good;
        session.port = port(listener);
        session.mode = listener;
        session.mechanism = mechanism;
        session.to = QStringList{"reader@kavimo.test", "second@kavimo.test"};
        const QJsonObject result = run(session);
        QVERIFY2(!result.contains("error"), QJsonDocument(result).toJson().constData());
        if (!mechanism.isEmpty())
            QCOMPARE(result.value("login").toInt(), 235);

        const QList<ReceivedMail> received = m_smtp.received();
        QCOMPARE(received.size(), 1);
        const ReceivedMail &mail = received.first();
        QCOMPARE(mail.mailFrom, QByteArray("sender@kavimo.test"));
        QCOMPARE(mail.rcptTo, session.to);
        // The dot-doubled line comes back single, so the data equals Message byte for byte.
        QCOMPARE(mail.data, Message);
        QCOMPARE(mail.tls, tls);
        QCOMPARE(mail.port, session.port);
        QCOMPARE(mail.authUser, mechanism.isEmpty() ? QString() : User);
        QCOMPARE(mail.authMechanism, mechanism);
        // No login was ever made in the clear, including on the plain port, where no login is
        // made.
        QCOMPARE(m_smtp.authAttemptsInClear(), 0);
    }

    // What EHLO offers before any STARTTLS.
    void offers_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<bool>("starttls");
        QTest::addColumn<QStringList>("auth");
        const QStringList all{"CRAM-MD5", "LOGIN", "PLAIN"};
        QTest::newRow("STARTTLS port") << "starttls" << true << QStringList();
        QTest::newRow("TLS port") << "tls" << false << all;
        QTest::newRow("plain port, AUTH in the clear") << "plain" << false << all;
    }
    void offers()
    {
        QFETCH(QString, listener);
        QFETCH(bool, starttls);
        QFETCH(QStringList, auth);
        Session session;
        session.host = listener == QLatin1String("plain") ? Plain : Good;
        session.port = port(listener);
        // The STARTTLS listener is driven in "plain" mode, so the script never upgrades and the
        // features are those of the first EHLO.
        session.mode = listener == QLatin1String("tls") ? listener : QStringLiteral("plain");
        const QJsonObject result = run(session);
        QVERIFY2(!result.contains("error"), QJsonDocument(result).toJson().constData());
        QCOMPARE(result.value("features").toVariant().toStringList().contains("starttls"), starttls);
        // Compared in order: the server must offer the mechanisms in exactly this sequence.
        QCOMPARE(result.value("auth").toVariant().toStringList(), auth);
    }

    // Wrong credentials get 535 whatever the mechanism; a login in the clear is counted.
    void refusesLogin_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<QString>("mechanism");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("inClear");
        QTest::newRow("PLAIN, wrong password") << "starttls" << "PLAIN" << User << "wrong" << 535 << 0;
        QTest::newRow("LOGIN, wrong password") << "starttls" << "LOGIN" << User << "wrong" << 535 << 0;
        QTest::newRow("CRAM-MD5, wrong password") << "tls" << "CRAM-MD5" << User << "wrong" << 535 << 0;
        QTest::newRow("another user's password") << "tls" << "PLAIN" << User << "other" << 535 << 0;
        QTest::newRow("no such user") << "tls" << "LOGIN" << "ghost@kavimo.test" << Password << 535 << 0;
        // Mode "plain" on the STARTTLS port sends AUTH before any STARTTLS. The server answers 538
        // and counts one attempt in the clear.
        QTest::newRow("before STARTTLS") << "starttls-skipped" << "PLAIN" << User << Password << 538 << 1;
    }
    void refusesLogin()
    {
        QFETCH(QString, listener);
        QFETCH(QString, mechanism);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, code);
        QFETCH(int, inClear);
        Session session;
        session.port = port(listener);
        session.mode = listener == QLatin1String("starttls-skipped") ? QStringLiteral("plain") : listener;
        session.mechanism = mechanism;
        session.user = user;
        session.password = password;
        session.to = QStringList{"reader@kavimo.test"};
        // The reply code comes from the SMTPResponseException the script catches.
        QCOMPARE(run(session).value("error").toInt(), code);
        QVERIFY(m_smtp.received().isEmpty());
        QCOMPARE(m_smtp.authAttemptsInClear(), inClear);
        // Each log entry is the port, then the verb and the mechanism, for example "587 AUTH
        // PLAIN" when the port is 587.
        QVERIFY(m_smtp.commandLog().contains(QString::number(session.port) + QLatin1String(" AUTH ") + mechanism));
        // The log has the verbs, never what was typed.
        QVERIFY(!m_smtp.commandLog().join(QLatin1Char('\n')).contains(password));
    }

    void loginInTheClearIsCounted()
    {
        Session session;
        session.host = Plain;
        session.port = m_smtp.plainPort();
        session.mode = QStringLiteral("plain");
        session.mechanism = QStringLiteral("PLAIN");
        // The plain listener accepts the login with 235 but still counts it as made in the clear.
        QCOMPARE(run(session).value("login").toInt(), 235);
        QCOMPARE(m_smtp.authAttemptsInClear(), 1);
    }

    void rejectsOneRecipient()
    {
        Session session;
        session.port = m_smtp.startTlsPort();
        session.mechanism = QStringLiteral("PLAIN");
        session.to = QStringList{Rejected, "reader@kavimo.test"};
        const QJsonObject result = run(session);
        QVERIFY2(!result.contains("error"), QJsonDocument(result).toJson().constData());
        // sendmail reports only the refused recipient, with its code; the message still goes to
        // the other one.
        QCOMPARE(result.value("refused").toObject(), QJsonObject({{Rejected, 550}}));
        QVERIFY(m_smtp.waitForReceived(1));
        QCOMPARE(m_smtp.received().first().rcptTo, QStringList{"reader@kavimo.test"});
    }

    void dropsOnData()
    {
        Session session;
        session.port = m_smtp.startTlsPort();
        session.mechanism = QStringLiteral("LOGIN");
        session.to = QStringList{"reader@kavimo.test", Dropped};
        // smtplib sees the dropped connection as SMTPServerDisconnected, and nothing is stored.
        QCOMPARE(run(session).value("error").toString(), QStringLiteral("SMTPServerDisconnected"));
        QVERIFY(m_smtp.received().isEmpty());
        // DATA is the last command the server logged before dropping the connection.
        QVERIFY(m_smtp.commandLog().endsWith(QString::number(session.port) + QLatin1String(" DATA")));
    }

    void certificateForAnotherName()
    {
        Session session;
        session.host = OtherName;
        session.port = m_smtp.otherNamePort();
        session.mechanism = QStringLiteral("PLAIN");
        // Verification fails during STARTTLS, before any login is tried.
        QCOMPARE(run(session).value("error").toString(), QStringLiteral("SSLCertVerificationError"));
        QCOMPARE(m_smtp.authAttemptsInClear(), 0);
        QVERIFY(!m_smtp.commandLog().join(QLatin1Char('\n')).contains(QLatin1String("AUTH")));
    }

    // The event loop runs while it waits: a client started without waiting gets through.
    void waitsWhileTheClientSends()
    {
        Session session;
        session.port = m_smtp.tlsPort();
        session.mode = QStringLiteral("tls");
        session.to = QStringList{"reader@kavimo.test"};
        QProcess first;
        QProcess second;
        // Both clients are started without waiting on either; they only get through if
        // waitForReceived runs the event loop.
        first.start(TestSmtpServer::python(), clientArguments(session));
        second.start(TestSmtpServer::python(), clientArguments(session));
        QVERIFY(m_smtp.waitForReceived(2, 30000));
        QCOMPARE(m_smtp.received().size(), 2);
        for (QProcess *client : {&first, &second}) {
            QTRY_COMPARE_WITH_TIMEOUT(client->state(), QProcess::NotRunning, 10000);
            // An empty refused map means each client's message was accepted whole.
            QCOMPARE(QJsonDocument::fromJson(client->readAllStandardOutput()).object().value("refused"), QJsonObject());
        }
        // After both mails arrive, a wait for a third one fails within 200 ms.
        QVERIFY(!m_smtp.waitForReceived(3, 200));
    }

    void refusesTooLarge()
    {
        TestSmtpServer small(m_servers);
        TestSmtpServer::Options o = options();
        // Message is 98 bytes, so the limit is 49 and the message is refused with 552.
        o.sizeLimit = Message.size() / 2;
        QString error;
        QVERIFY2(small.start(o, &error), qPrintable(error));
        Session session;
        session.port = small.startTlsPort();
        session.mechanism = QStringLiteral("PLAIN");
        session.to = QStringList{"reader@kavimo.test"};
        QCOMPARE(run(session).value("error").toInt(), 552);
        QVERIFY(small.received().isEmpty());
    }

    void sendScriptPrintsItsFigure()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("message.eml"));
        QFile eml(file);
        QVERIFY(eml.open(QIODevice::WriteOnly));
        eml.write(Message);
        eml.close();
        QProcess send;
        // The send script reads the message from a file and logs in after STARTTLS, checking the
        // certificate against the test authority.
        send.start(TestSmtpServer::python(),
                   {TestSmtpServer::sendScript(), "--host", Good, "--port", QString::number(m_smtp.startTlsPort()),
                    "--starttls", "--cafile", m_servers.authorityFile(), "--user", User, "--password", Password,
                    "--from", "sender@kavimo.test", "--to", "reader@kavimo.test", "--file", file});
        QVERIFY(send.waitForFinished(30000));
        QCOMPARE(send.exitCode(), 0);
        const QString output = QString::fromUtf8(send.readAllStandardOutput());
        // The script must print nothing but one "elapsed_ms" line with a decimal number of
        // milliseconds.
        QVERIFY2(QRegularExpression(QStringLiteral("^elapsed_ms [0-9]+\\.[0-9]+\\n$")).match(output).hasMatch(),
                 qPrintable(output));
        QVERIFY(m_smtp.waitForReceived(1));
        QCOMPARE(m_smtp.received().first().data, Message);
        QCOMPARE(m_smtp.received().first().authUser, User);
        // tls is set because the session was upgraded with STARTTLS.
        QVERIFY(m_smtp.received().first().tls);
    }
};

KAVIMO_TEST_MAIN(tst_TestSmtpServer)
#include "tst_TestSmtpServer.moc"
