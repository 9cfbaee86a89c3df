// The POP3 session against a real dovecot on loopback: the three security settings,
// every way a connection can fail before a credential is sent, the pipelined headers,
// failures in the middle of a load, retrieving and deleting.

#include "MailServers.h"
#include "ServerRequirement.h"
#include "TcpProxy.h"
#include "TestMain.h"
#include "mail/store/Pop3ReplySplitter.h"
#include "mail/store/Pop3Session.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

namespace {

// Loopback addresses that each play a different server. The tests expect no encryption on Plain
// and a certificate for another name on OtherName.
const QString User = QStringLiteral("reader@kavimo.test");
const QString Password = QStringLiteral("open sesame");
const QString Good = QStringLiteral("127.0.0.1");
const QString Plain = QStringLiteral("127.0.0.2");
const QString OtherName = QStringLiteral("127.0.0.3");

// Builds message n with CRLF line ends; body defaults to one line. It is used both to fill the
// mailbox and as the exact bytes a retrieve must return.
QByteArray message(int n, const QByteArray &body = "Hello.\r\n")
{
    return "From: Sender " + QByteArray::number(n) + " <sender" + QByteArray::number(n) + "@kavimo.test>\r\n"
           "To: " + User.toUtf8() + "\r\nSubject: Message " + QByteArray::number(n) +
           "\r\nDate: Tue, 14 Nov 2023 10:00:00 +0000\r\n\r\n" + body;
}

// Takes the text after "Subject: " (9 bytes long) up to the next carriage return in each header.
QStringList subjects(const QList<Pop3Header> &headers)
{
    QStringList list;
    for (const Pop3Header &header : headers) {
        const qsizetype at = header.text.indexOf("Subject: ");
        list << QString::fromLatin1(header.text.mid(at + 9, header.text.indexOf('\r', at) - at - 9));
    }
    return list;
}

} // namespace

class tst_Pop3Session : public QObject
{
    Q_OBJECT

private:
    MailServers m_servers;
    MailNetOptions m_options;

    // A port of 0 picks the server's own port: the implicit TLS port for Tls, the plain port for
    // StartTls and None. Tests pass a relay's port or a free port instead.
    Pop3Server server(const QString &host, MailSecurity security, quint16 port = 0) const
    {
        Pop3Server s;
        s.host = host;
        s.port = port ? port : (security == MailSecurity::Tls ? m_servers.pop3sPort() : m_servers.pop3Port());
        s.user = User;
        s.password = Password;
        s.security = security;
        return s;
    }

    // Empties the mailbox first, so message numbers 1 to count match the subjects.
    void fill(int count)
    {
        m_servers.clearMailbox(User);
        for (int n = 1; n <= count; ++n)
            m_servers.addMessage(User, message(n));
    }

private slots:
    void initTestCase()
    {
        QString error;
        // Every test here needs the mail server.
        if (!m_servers.startDovecot(&error))
            KAVIMO_SERVER_MISSING(QStringLiteral("dovecot cannot run here: ") + error);
        m_servers.addUser(User, Password);
        m_options.extraAuthorities = m_servers.authorityFile();
        m_options.timeoutMs = 10000;
    }

    void opensWithEachSecurity_data()
    {
        QTest::addColumn<int>("security");
        QTest::newRow("STARTTLS") << int(MailSecurity::StartTls);
        QTest::newRow("SSL/TLS") << int(MailSecurity::Tls);
        QTest::newRow("None") << int(MailSecurity::None);
    }
    void opensWithEachSecurity()
    {
        QFETCH(int, security);
        fill(3);
        Pop3Session session(m_options);
        QVERIFY2(session.open(server(Good, MailSecurity(security))), qPrintable(session.errorText()));
        QVERIFY(session.isOpen());
        QCOMPARE(session.messageCount(), 3);
        // The server advertises pipelining with each security setting.
        QVERIFY(session.pipelining());
        QVERIFY(!session.uidl(1).isEmpty());
        // numberOf maps a unique id back to its message number, and gives 0 for an id it does not
        // hold.
        QCOMPARE(session.numberOf(session.uidl(3)), 3);
        QCOMPARE(session.numberOf("no such id"), 0);
    }

    // Each of these ends the connection before a user name or password leaves.
    void refusesBeforeCredentials_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("security");
        QTest::addColumn<bool>("trustTestAuthority");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("words");
        QTest::newRow("no STARTTLS offered") << Plain << int(MailSecurity::StartTls) << true
                                             << int(Pop3Session::Failure::NoTls) << "does not offer an encrypted";
        QTest::newRow("no TLS on the TLS port") << Plain << int(MailSecurity::Tls) << true
                                                << int(Pop3Session::Failure::NoTls) << "No encrypted connection";
        QTest::newRow("certificate for another host, STARTTLS")
            << OtherName << int(MailSecurity::StartTls) << true << int(Pop3Session::Failure::Certificate)
            << "another host name";
        QTest::newRow("certificate for another host, SSL/TLS")
            << OtherName << int(MailSecurity::Tls) << true << int(Pop3Session::Failure::Certificate)
            << "another host name";
        QTest::newRow("authority not trusted") << Good << int(MailSecurity::StartTls) << false
                                               << int(Pop3Session::Failure::Certificate)
                                               << "not signed by an authority this computer trusts";
    }
    void refusesBeforeCredentials()
    {
        QFETCH(QString, host);
        QFETCH(int, security);
        QFETCH(bool, trustTestAuthority);
        QFETCH(int, failure);
        QFETCH(QString, words);
        MailNetOptions options = m_options;
        if (!trustTestAuthority)
            options.extraAuthorities.clear();
        Pop3Server target = server(host, MailSecurity(security));
        // The relay sees every byte the client sends: nothing of the login may be there.
        TcpProxy relay(host, target.port);
        QVERIFY(relay.start());
        target.port = relay.port();
        Pop3Session session(options);
        QVERIFY(!session.open(target));
        QCOMPARE(int(session.failure()), failure);
        QVERIFY2(session.errorText().contains(words), qPrintable(session.errorText()));
        const QByteArray sent = relay.clientBytes();
        // Neither the user name nor a USER or AUTH command was sent before the session gave up.
        QVERIFY2(!sent.contains(User.toUtf8()) && !sent.contains("USER") && !sent.contains("AUTH"), sent.constData());
        QVERIFY(!m_servers.dovecotLog().contains("auth failed"));
        // The name the relay connected under is the address, but the check used the
        // host as typed: the relay changes nothing about which certificate is wanted.
    }

    void wrongPassword()
    {
        Pop3Server target = server(Good, MailSecurity::StartTls);
        target.password = QStringLiteral("not the password");
        // Dovecot slows down later logins from an address that failed one.
        TcpProxy relay(Good, target.port);
        relay.setSourceAddress(QStringLiteral("127.0.0.9"));
        QVERIFY(relay.start());
        target.port = relay.port();
        Pop3Session session(m_options);
        QVERIFY(!session.open(target));
        QCOMPARE(session.failure(), Pop3Session::Failure::Login);
        QVERIFY(session.errorText().contains(QLatin1String("refused the user name or password")));
        // The error text does not repeat the password that was refused.
        QVERIFY(!session.errorText().contains(target.password));
    }

    void unreachable_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("failure");
        // Names under .invalid never resolve, and a free port has no listener, so the connection
        // is refused.
        QTest::newRow("no such host") << "mail.kavimo.invalid" << int(Pop3Session::Failure::HostNotFound);
        QTest::newRow("nobody listening") << Good << int(Pop3Session::Failure::Unreachable);
    }
    void unreachable()
    {
        QFETCH(QString, host);
        QFETCH(int, failure);
        Pop3Session session(m_options);
        QVERIFY(!session.open(server(host, MailSecurity::StartTls, MailServers::freePort())));
        QCOMPARE(int(session.failure()), failure);
    }

    void headersArriveInOrder()
    {
        // 200 messages are enough for the headers to arrive in more than one batch.
        fill(200);
        Pop3Session session(m_options);
        QVERIFY2(session.open(server(Good, MailSecurity::StartTls)), qPrintable(session.errorText()));
        QList<Pop3Header> headers;
        int batches = 0;
        // Batches reach the callback in message order, and together they cover numbers 1 to 200.
        QVERIFY(session.fetchHeaders(1, 200, [&](const QList<Pop3Header> &batch) {
            headers += batch;
            ++batches;
        }));
        QCOMPARE(headers.size(), 200);
        QCOMPARE(subjects(headers).first(), QStringLiteral("Message 1"));
        QCOMPARE(subjects(headers).last(), QStringLiteral("Message 200"));
        for (int i = 0; i < headers.size(); ++i) {
            QCOMPARE(headers[i].number, i + 1);
            QCOMPARE(headers[i].uidl, session.uidl(i + 1));
            QVERIFY(headers[i].text.endsWith("\r\n\r\n") || headers[i].text.endsWith("\r\n"));
        }
        QVERIFY(batches > 1);
        // The session still answers after the pipelined replies: nothing was left over.
        QByteArray whole;
        // The retrieve limit is 1 << 20, that is 1048576 bytes, well above the message size.
        QVERIFY(session.retrieve(7, &whole, 1 << 20));
        QCOMPARE(whole, message(7));
    }

    void failsInTheMiddle_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("failure");
        // The relay cuts or stalls after the tenth "Subject: Message " it relays, so ten headers
        // get through first.
        QTest::newRow("server drops after 10 headers") << int(TcpProxy::Fault::Cut) << int(Pop3Session::Failure::Dropped);
        QTest::newRow("server stalls after 10 headers") << int(TcpProxy::Fault::Stall) << int(Pop3Session::Failure::TimedOut);
    }
    void failsInTheMiddle()
    {
        QFETCH(int, fault);
        QFETCH(int, failure);
        fill(40);
        MailNetOptions options = m_options;
        // A short timeout lets the stall end the load well inside the 10 second bound checked
        // below.
        options.timeoutMs = 1500;
        Pop3Server target = server(Good, MailSecurity::None);
        TcpProxy relay(Good, target.port);
        relay.setFault(TcpProxy::Fault(fault), "Subject: Message ", 10);
        QVERIFY(relay.start());
        target.port = relay.port();
        Pop3Session session(options);
        QVERIFY2(session.open(target), qPrintable(session.errorText()));
        QList<Pop3Header> headers;
        QElapsedTimer clock;
        clock.start();
        // The fetch fails, but the batches delivered before the fault stay with the caller.
        QVERIFY(!session.fetchHeaders(1, 40, [&](const QList<Pop3Header> &batch) { headers += batch; }));
        QCOMPARE(int(session.failure()), failure);
        // What arrived before the fault is kept.
        QCOMPARE(headers.size(), 10);
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(!session.isOpen());
        // A failed load deletes nothing: all 40 messages are still on the server.
        QCOMPARE(m_servers.mailboxFiles(User).size(), 40);
    }

    void cancelStopsAWait()
    {
        fill(20);
        Pop3Server target = server(Good, MailSecurity::None);
        TcpProxy relay(Good, target.port);
        relay.setFault(TcpProxy::Fault::Stall, "Subject: Message ", 3);
        QVERIFY(relay.start());
        target.port = relay.port();
        MailNetOptions patient = m_options;
        // With a 60 second timeout, only the cancel can end the stall within the 5 second bound.
        patient.timeoutMs = 60000;
        Pop3Session session(patient);
        QVERIFY2(session.open(target), qPrintable(session.errorText()));
        // Cancel is called from another thread while fetchHeaders blocks this one.
        QThread *canceller = QThread::create([&session] {
            QThread::msleep(300); // the other side of the test: a user pressing Cancel later
            session.cancel();
        });
        canceller->start();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!session.fetchHeaders(1, 20, [](const QList<Pop3Header> &) {}));
        // The thread is joined before it is deleted.
        canceller->wait();
        delete canceller;
        QCOMPARE(session.failure(), Pop3Session::Failure::Cancelled);
        QVERIFY(clock.elapsed() < 5000);
    }

    void retrievesWholeAndRefusesTooLarge()
    {
        m_servers.clearMailbox(User);
        // A body of about 300 KB with a line starting with a dot; the retrieved bytes must match
        // exactly, with the dot that was added on the wire removed again.
        const QByteArray big = message(1, QByteArray(300000, 'x') + "\r\n.starts with a dot\r\n");
        m_servers.addMessage(User, big);
        Pop3Session session(m_options);
        QVERIFY2(session.open(server(Good, MailSecurity::Tls)), qPrintable(session.errorText()));
        QByteArray whole;
        qint64 lastDone = 0;
        // The progress callback reports bytes done as the message arrives.
        QVERIFY(session.retrieve(1, &whole, 1 << 20, [&](qint64 done, qint64) { lastDone = done; }));
        QCOMPARE(whole.size(), big.size());
        QCOMPARE(whole, big);
        QVERIFY(lastDone > 0);
        // A limit of 1000 bytes is below the message size: the retrieve fails as TooLarge, the
        // buffer is left empty and the connection stays open.
        QVERIFY(!session.retrieve(1, &whole, 1000));
        QCOMPARE(session.failure(), Pop3Session::Failure::TooLarge);
        QVERIFY(whole.isEmpty());
        QVERIFY(session.isOpen());
    }

    void deletesOnlyTheMessageItWasShown()
    {
        fill(3);
        Pop3Session session(m_options);
        QVERIFY2(session.open(server(Good, MailSecurity::StartTls)), qPrintable(session.errorText()));
        const QByteArray second = session.uidl(2);
        // The number and the unique id must name the same message. Here 1 does not match the id of
        // 2, so nothing is deleted.
        QVERIFY(!session.remove(1, second));
        QCOMPARE(session.failure(), Pop3Session::Failure::Gone);
        QCOMPARE(m_servers.mailboxFiles(User).size(), 3);

        QVERIFY2(session.open(server(Good, MailSecurity::StartTls)), qPrintable(session.errorText()));
        // A matching number and id delete the message; the session is closed afterwards, and the
        // mailbox then has two files.
        QVERIFY2(session.remove(2, second), qPrintable(session.errorText()));
        QVERIFY(!session.isOpen());
        QCOMPARE(m_servers.mailboxFiles(User).size(), 2);
        QVERIFY2(session.open(server(Good, MailSecurity::StartTls)), qPrintable(session.errorText()));
        QCOMPARE(session.messageCount(), 2);
        // The deleted id no longer maps to a number.
        QCOMPARE(session.numberOf(second), 0);
    }

    // Replies as pipelined commands bring them: split anywhere.
    void splitsPipelinedReplies_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::newRow("whole") << 10000;
        QTest::newRow("one byte at a time") << 1;
        QTest::newRow("three bytes") << 3;
        QTest::newRow("seven bytes") << 7;
    }
    void splitsPipelinedReplies()
    {
        QFETCH(int, chunk);
        // Four replies in one stream: a multi-line reply with a dot-stuffed line, a single-line
        // error, an empty multi-line reply and a last multi-line reply.
        const QByteArray wire = "+OK 12 octets\r\nSubject: a\r\n..dot\r\n\r\n.\r\n"
                                "-ERR no such message\r\n"
                                "+OK\r\n.\r\n"
                                "+OK last\r\nX: y\r\n.\r\n";
        Pop3ReplySplitter splitter;
        QList<Pop3ReplySplitter::Reply> replies;
        // Feeding in chunks of 1, 3 or 7 bytes splits status lines and terminators across calls;
        // every complete reply is taken after each feed.
        for (qsizetype at = 0; at < wire.size(); at += chunk) {
            splitter.feed(wire.constData() + at, qMin<qsizetype>(chunk, wire.size() - at));
            Pop3ReplySplitter::Reply reply;
            while (splitter.take(true, &reply))
                replies << reply;
        }
        QCOMPARE(replies.size(), 4);
        QVERIFY(replies[0].ok);
        QCOMPARE(replies[0].status, QByteArray("+OK 12 octets"));
        // The doubled leading dot becomes one, and the terminating line is not part of the body.
        QCOMPARE(replies[0].body, QByteArray("Subject: a\r\n.dot\r\n\r\n"));
        QVERIFY(!replies[1].ok);
        QCOMPARE(replies[1].status, QByteArray("-ERR no such message"));
        QCOMPARE(replies[2].body, QByteArray());
        QCOMPARE(replies[3].body, QByteArray("X: y\r\n"));
        // Nothing is left buffered once all four replies are taken.
        QCOMPARE(splitter.pending(), 0);
    }
};

KAVIMO_TEST_MAIN(tst_Pop3Session)
#include "tst_Pop3Session.moc"
