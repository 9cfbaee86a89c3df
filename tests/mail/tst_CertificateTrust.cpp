// Trusting exactly one certificate for a server of an account, against real dovecot
// with self-signed certificates: refused until the user trusts it, accepted after, and
// refused again when the server shows another one; the mail window shows the
// certificate, asks, and keeps the answer with the account.

#include "MailFixture.h"
#include "MailServers.h"
#include "ServerRequirement.h"
#include "TestMain.h"
#include "TestMessages.h"
#include "mail/MailView.h"
#include "mail/MailboxModel.h"
#include "mail/TEMail2.h"
#include "mail/store/CertificateCheck.h"
#include "mail/store/Pop3Session.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

const bool schemesRegistered = (MailView::registerSchemes(), true);

const QString User = QStringLiteral("reader@kavimo.test");
const QString Password = QStringLiteral("open sesame");
const QString NoConnection = QStringLiteral("Unable to Connect to POP3 Server. Please Check Account Configuration");

} // namespace

class tst_CertificateTrust : public QObject
{
    Q_OBJECT

private:
    MailServers m_servers;
    MailNetOptions m_options;

    Pop3Server server(const QString &host, const QByteArray &trusted = QByteArray()) const
    {
        Pop3Server s;
        s.host = host;
        s.port = m_servers.pop3Port();
        s.user = User;
        s.password = Password;
        s.trustedCertificate = trusted;
        return s;
    }

private slots:
    void initTestCase()
    {
        QString error;
        if (!m_servers.startSecretService(&error))
            KAVIMO_SERVER_OPTIONAL(QStringLiteral("No secret service (%1): passwords are kept in memory.").arg(error));
        m_servers.useSelfSigned();
        if (!m_servers.startDovecot(&error))
            KAVIMO_SERVER_MISSING(QStringLiteral("dovecot cannot run here: ") + error);
        m_servers.addUser(User, Password);
        m_servers.addMessage(User, TestMessages::plain(QStringLiteral("Behind a pin"), QStringLiteral("Hello.")));
        // The test authority is trusted: the self-signed certificates are still not.
        m_options.extraAuthorities = m_servers.authorityFile();
        m_options.timeoutMs = 10000;
    }

    void describesACertificate()
    {
        const QByteArray der = MailServers::certificateDer(m_servers.selfSignedFile());
        const CertificateCheck::Details details = CertificateCheck::details(der);
        QCOMPARE(details.subject, QStringLiteral("CN=Kavimo Self-Signed self1"));
        QCOMPARE(details.issuer, details.subject);
        QVERIFY(details.validFrom <= QDateTime::currentDateTime());
        QVERIFY(details.validTo > QDateTime::currentDateTime());
        QCOMPARE(details.fingerprint.size(), 64);
        QCOMPARE(details.fingerprint, CertificateCheck::fingerprint(der));
        QCOMPARE(CertificateCheck::readable("0aff").toLatin1(), QByteArray("0A:FF"));
        QCOMPARE(CertificateCheck::details("not a certificate").fingerprint, QByteArray());
    }

    // The session: refused without trust, before any credential; open with exactly that
    // certificate trusted; refused when the server shows another.
    void sessionTrustsExactlyThatCertificate()
    {
        const QByteArray first = MailServers::certificateDer(m_servers.selfSignedFile());
        const QByteArray second = MailServers::certificateDer(m_servers.selfSignedFile(true));
        Pop3Session session(m_options);
        QVERIFY(!session.open(server(QStringLiteral("127.0.0.4"))));
        QCOMPARE(session.failure(), MailFailure::Certificate);
        QVERIFY2(session.errorText().contains(QLatin1String("not signed by an authority")), qPrintable(session.errorText()));
        QCOMPARE(session.refusedCertificate(), first);

        const QByteArray trusted = CertificateCheck::fingerprint(first);
        QVERIFY2(session.open(server(QStringLiteral("127.0.0.4"), trusted)), qPrintable(session.errorText()));
        QCOMPARE(session.messageCount(), 1);
        QCOMPARE(session.refusedCertificate(), QByteArray());

        // The account's server now shows another certificate: refused, and shown.
        QVERIFY(!session.open(server(QStringLiteral("127.0.0.5"), trusted)));
        QCOMPARE(session.failure(), MailFailure::Certificate);
        QCOMPARE(session.refusedCertificate(), second);
        // A certificate the system trusts needs no trust of its own.
        QVERIFY2(session.open(server(QStringLiteral("127.0.0.1"), trusted)), qPrintable(session.errorText()));
    }

    // The mail window shows the certificate and asks; No leaves the account unread, Yes
    // reads it and keeps the trust with the account, so the next window does not ask;
    // another certificate is asked about again.
    void mailWindowAsksAndKeepsTheAnswer()
    {
        MailFixture fixture(m_options);
        MailAccount account = fixture.addAccount(QStringLiteral("Self"), User, Password, QStringLiteral("127.0.0.4"),
                                                 m_servers.pop3Port());
        const QByteArray first = MailServers::certificateDer(m_servers.selfSignedFile());
        const auto load = [&fixture] {
            QPointer<TEMail2> window = fixture.newMailWindow();
            QSignalSpy loaded(window.data(), &TEMail2::loadFinished);
            window->show();
            const bool done = loaded.wait(30000);
            const MailWindowParts parts(window);
            const int messages = parts.mailbox->rowCount(parts.inbox(0));
            window->close();
            const bool gone = QTest::qWaitFor([&window] { return !window; }, 5000);
            return done && gone ? messages : -1;
        };

        fixture.prompter.answer = false;
        QCOMPARE(load(), 0);
        QCOMPARE(fixture.prompter.questions.size(), 1);
        const QString question = fixture.prompter.questions.at(0);
        for (const QString &part : {QStringLiteral("POP3 server 127.0.0.4 of the account \"Self\""),
                                    QStringLiteral("Issued to: CN=Kavimo Self-Signed self1"),
                                    CertificateCheck::readable(CertificateCheck::fingerprint(first))})
            QVERIFY2(question.contains(part), qPrintable(question));
        QCOMPARE(fixture.prompter.informations.size(), 1);
        QVERIFY(fixture.prompter.informations.at(0).startsWith(NoConnection));

        fixture.prompter.answer = true;
        QCOMPARE(load(), 1);
        QCOMPARE(fixture.prompter.questions.size(), 2);
        QCOMPARE(fixture.prompter.informations.size(), 1);
        QCOMPARE(fixture.accounts.account(account.ID)->POPCertificate, CertificateCheck::fingerprint(first));

        QCOMPARE(load(), 1);
        QCOMPARE(fixture.prompter.questions.size(), 2);

        account.POPServerName = QStringLiteral("127.0.0.5");
        QString error;
        QVERIFY2(fixture.accounts.save(account, &error), qPrintable(error));
        fixture.prompter.answer = false;
        QCOMPARE(load(), 0);
        QCOMPARE(fixture.prompter.questions.size(), 3);
        const QByteArray second = MailServers::certificateDer(m_servers.selfSignedFile(true));
        QVERIFY(fixture.prompter.questions.at(2).contains(CertificateCheck::readable(CertificateCheck::fingerprint(second))));
    }
};

KAVIMO_TEST_MAIN(tst_CertificateTrust)
#include "tst_CertificateTrust.moc"
