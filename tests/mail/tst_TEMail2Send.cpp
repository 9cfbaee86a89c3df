// The send side of the mail window against a real SMTP server and dovecot: composing in
// Send Mode, Reply and Forward, the To field's addresses, adding attachments, sending
// to every address with the outcome told, and a message sent and received back.

#include "FileBytes.h"
#include "MailFixture.h"
#include "MailServers.h"
#include "ServerRequirement.h"
#include "TestMain.h"
#include "TestMessages.h"
#include "TestSmtpServer.h"
#include "mail/MailView.h"
#include "mail/MailboxModel.h"
#include "mail/TEMail2.h"
#include "mail/TMailAddr1.h"
#include "mail/store/CertificateCheck.h"
#include "mail/store/MailMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// The comma expression calls MailView::registerSchemes once during static initialisation and
// yields a bool, so the call runs before any test slot opens a window.
const bool schemesRegistered = (MailView::registerSchemes(), true);

// The one mailbox user: its address and password are both the dovecot POP3 login and the SMTP
// login, and its mailbox receives the copy sent to itself.
const QString Reader = QStringLiteral("reader@kavimo.test");
const QString Password = QStringLiteral("open sesame");
// The leading spaces are part of the text: the information prompt is compared with this string
// exactly.
const QString Successfully = QStringLiteral("         Message Successfully Sent");

// Returns the texts of every row in list order, or an empty list for an empty widget, so whole
// lists can be compared with QCOMPARE.
QStringList items(const QListWidget *list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

} // namespace

// Each test runs against servers started once in initTestCase, a fixture rebuilt by init, and a
// window that cleanup closes and waits out before the fixture is dropped.
class tst_TEMail2Send : public QObject
{
    Q_OBJECT

private:
    // Outlives every test; its mailbox is emptied by init, not restarted.
    MailServers m_servers;
    // Built after m_servers, which it is given, so it exists only once dovecot has started; its
    // received list is cleared in init.
    std::unique_ptr<TestSmtpServer> m_smtp;
    // Recreated by init for each test, and replaced again by the certificate test to drop the
    // extra authorities.
    std::unique_ptr<MailFixture> m_fixture;
    // A QPointer, so it turns null once the window is deleted; cleanup and the certificate test
    // wait on that with QTRY_VERIFY.
    QPointer<TEMail2> m_window;
    MailAccount m_account;

    // Writes content under the fixture's folder, making any subfolders the name holds, and returns
    // that path; a failed write stops the whole run through qFatal rather than failing one test.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_fixture->dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!writeBytes(path, content))
            qFatal("could not write %s", qPrintable(path));
        return path;
    }

    // Opens the window over the account and waits for its load.
    bool openWindow(TEMail2::Mode mode = TEMail2::Mode::Receive)
    {
        // The spy is made before open(), so a loadFinished emitted while open() runs is already
        // counted; the isEmpty check then skips the wait, which would otherwise run its full 30
        // seconds.
        m_window = m_fixture->newMailWindow();
        QSignalSpy loaded(m_window.data(), &TEMail2::loadFinished);
        m_window->open(mode);
        if (loaded.isEmpty() && !loaded.wait(30000))
            return false;
        // The last message, when shown, arrives after the load.
        QTest::qWait(0);
        return true;
    }

    // Built anew on each call, so after a window is closed and reopened it reaches the new
    // window's widgets.
    MailWindowParts ui() const { return MailWindowParts(m_window); }

    // Selects the entry in the tree first, because ShowMessage acts on the current index; the spy
    // exists before the call so the signal is not missed.
    bool showMessage(const QModelIndex &entry)
    {
        QSignalSpy shown(m_window.data(), &TEMail2::messageShown);
        ui().tree->setCurrentIndex(entry);
        m_window->ShowMessage();
        return shown.wait(30000);
    }

    // Returns the first argument of the first sendFinished; if none comes within 30 seconds it
    // returns a report whose stop reason reads "no answer", which tests print through
    // report.stopped.
    SendReport send()
    {
        QSignalSpy finished(m_window.data(), &TEMail2::sendFinished);
        ui().send->click();
        if (finished.isEmpty() && !finished.wait(30000))
            return SendReport{{}, {}, {}, QStringLiteral("no answer"), {}, false, {}};
        return finished.at(0).at(0).value<SendReport>();
    }

    // The Sent Messages folder is row SentRow under the first top-level row of the mailbox model.
    QModelIndex sentFolder() const { return ui().mailbox->folder(0, MailboxModel::SentRow); }

private slots:
    // A missing secret service only lowers what is tested, since passwords are then kept in
    // memory; dovecot and the SMTP server are both required. Users are given to the SMTP server as
    // "address:password".
    void initTestCase()
    {
        QString error;
        if (!m_servers.startSecretService(&error))
            KAVIMO_SERVER_OPTIONAL(QStringLiteral("No secret service (%1): passwords are kept in memory.").arg(error));
        if (!m_servers.startDovecot(&error))
            KAVIMO_SERVER_MISSING(QStringLiteral("dovecot cannot run here: ") + error);
        m_servers.addUser(Reader, Password);
        m_smtp = std::make_unique<TestSmtpServer>(m_servers);
        TestSmtpServer::Options options;
        options.users = {Reader + QLatin1Char(':') + Password};
        // The recipient the SMTP server refuses, used by the "refused recipient" row of
        // failuresAreTold.
        options.rejectRecipients = {QStringLiteral("nobody@kavimo.test")};
        if (!m_smtp->start(options, &error))
            KAVIMO_SERVER_MISSING(QStringLiteral("aiosmtpd cannot run here: ") + error);
    }

    void init()
    {
        // Emptied before each test, so counts such as received().size() and the mailbox's entries
        // start from zero.
        m_servers.clearMailbox(Reader);
        m_smtp->clear();
        MailNetOptions net;
        // The test authority's file is added, so the SMTP server's certificate passes the check
        // without a prompt; the certificate test leaves this out.
        net.extraAuthorities = m_servers.authorityFile();
        net.timeoutMs = 10000;
        m_fixture = std::make_unique<MailFixture>(net);
        m_account = m_fixture->addAccount(QStringLiteral("Home"), Reader, Password, QStringLiteral("127.0.0.1"),
                                          m_servers.pop3Port());
        // The account reads over POP3 and sends over the STARTTLS port with the same login.
        m_fixture->setSmtp(m_account, QStringLiteral("127.0.0.1"), m_smtp->startTlsPort(), Reader, Password);
    }

    void cleanup()
    {
        // The window is closed and its deletion awaited before the fixture it was made from is
        // reset, so the window never outlives its fixture.
        if (m_window)
            m_window->close();
        QTRY_VERIFY(!m_window);
        m_fixture.reset();
    }

    // A message to two addresses with two files: sent zipped to each, told once, an
    // entry for each under "Sent Messages", and received back by the mail window.
    void sendsToEveryAddressAndReceivesItBack()
    {
        m_servers.addMessage(Reader, TestMessages::plain(QStringLiteral("Hello"), QStringLiteral("First.")));
        QVERIFY(openWindow());
        // The window opened in Receive mode; one click on the mode button turns it into an empty
        // new message from the account.
        ui().mode->click();
        QCOMPARE(ui().mode->text(), QStringLiteral("Send Mode"));
        QCOMPARE(ui().from->text(), QStringLiteral("Home <") + Reader + QLatin1Char('>'));
        QCOMPARE(ui().subject->text(), QString());
        QVERIFY(ui().addFiles->isEnabled());

        // 5000 bytes, enough for the Zip made from it to carry real content.
        const QString photo = file(QStringLiteral("trip/photo.jpg"), QByteArray(5000, 'j'));
        const QString notes = file(QStringLiteral("trip/notes.txt"), "Day one.");
        // Two addresses split by ';': one with a display name and one bare, both checked in the
        // Sent list below.
        ui().to->setEditText(QStringLiteral("Kari Nordmann <kari@kavimo.test>;") + Reader);
        ui().subject->setText(QStringLiteral("Tur til Ålesund"));
        ui().text->setPlainText(QStringLiteral("Two files.\nSee you."));
        ui().attachments->addItems({photo, notes});

        const SendReport report = send();
        QVERIFY2(report.allSent(), qPrintable(report.stopped));
        QCOMPARE(m_fixture->prompter.informations, QStringList{Successfully});
        QCOMPARE(m_fixture->prompter.errors, QStringList());
        // A bare address stands for the name it does not have.
        QCOMPARE(ui().texts(sentFolder()), QStringList({"Kari Nordmann | Tur til Ålesund | ", Reader + " | Tur til Ålesund | "}));
        QCOMPARE(ui().status->text(),
                 QStringLiteral(" EMail Sent To - Kari Nordmann <kari@kavimo.test>;") + Reader);
        // The Zip built for sending is not left next to the chosen files, and the attachment list
        // keeps the original paths.
        QVERIFY(!QFileInfo::exists(m_fixture->dir.filePath(QStringLiteral("trip/photo.Zip"))));
        QCOMPARE(items(ui().attachments), QStringList({photo, notes}));
        // One SMTP transaction per address, in To order, so entry 1 is the copy sent to Reader.
        QCOMPARE(m_smtp->received().size(), 2);

        // The copy sent to the reader comes back through POP3.
        m_servers.addMessage(Reader, m_smtp->received().at(1).data);
        // Receive fetches the copy over POP3 and shows it, so the fields below come from the
        // parsed message.
        ui().receive->click();
        QSignalSpy shown(m_window.data(), &TEMail2::messageShown);
        QVERIFY(shown.wait(30000));
        QCOMPARE(ui().subject->text(), QStringLiteral("Tur til Ålesund"));
        QCOMPARE(ui().from->text(), QStringLiteral("Home <") + Reader + QLatin1Char('>'));
        QCOMPARE(ui().text->toPlainText().trimmed(), QStringLiteral("Two files.\nSee you."));
        // The two files arrive as one Zip named after the first file.
        QCOMPARE(QFileInfo(ui().zipFile->text()).fileName(), QStringLiteral("photo.Zip"));
    }

    // Reply answers the sender with the subject and text as they are; Forward empties To.
    void replyAndForward()
    {
        m_servers.addMessage(Reader, TestMessages::plain(QStringLiteral("Dinner"), QStringLiteral("At eight?"),
                                                         QStringLiteral("Ola <ola@kavimo.test>")));
        QVERIFY(openWindow());
        QTRY_COMPARE(ui().subject->text(), QStringLiteral("Dinner"));
        // Reply fills To with the sender as written, name included, and keeps the subject without
        // any prefix.
        ui().reply->click();
        QCOMPARE(ui().to->currentText(), QStringLiteral("Ola <ola@kavimo.test>"));
        QCOMPARE(ui().subject->text(), QStringLiteral("Dinner"));
        QCOMPARE(ui().mode->text(), QStringLiteral("Send Mode"));
        // After Reply the button reads Send Mode but stays unchecked; only clicking it checks it
        // (see the next test).
        QVERIFY(!ui().mode->isChecked());
        QVERIFY(ui().addFiles->isEnabled());
        QVERIFY(send().allSent());
        QCOMPARE(m_smtp->received().at(0).rcptTo, QStringList{QStringLiteral("ola@kavimo.test")});
        QCOMPARE(MailMessage::parse(m_smtp->received().at(0).data).subject, QStringLiteral("Dinner"));

        // The shown message is still the received one after the send, so Forward builds from it:
        // an empty To with the original text quoted.
        ui().forward->click();
        QCOMPARE(ui().to->currentText(), QString());
        QCOMPARE(ui().subject->text(), QStringLiteral("Dinner"));
        QVERIFY(ui().text->toPlainText().contains(QStringLiteral("At eight?")));
    }

    // Send Mode starts a new message: nothing a received message carried goes with it
    // to someone else. Reply and Forward keep its files; a message shown without files
    // leaves no Zip File of the one before.
    void sendModeLeavesReceivedFilesBehind()
    {
        // Entry 0 carries one file and entry 1 none; the order of entries follows the order the
        // messages were added.
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("Report"), QStringLiteral("See the file."),
                                                         QString(), {{"report.txt", "numbers", "text/plain"}}));
        m_servers.addMessage(Reader, TestMessages::plain(QStringLiteral("Thanks"), QStringLiteral("No files.")));
        QVERIFY(openWindow());
        QVERIFY(showMessage(ui().entry(0, 0)));
        QCOMPARE(ui().attachments->count(), 1);
        // Showing the message saves its file to disk; the list and the Zip File field both name
        // that saved path.
        const QString saved = ui().attachments->item(0)->text();
        QCOMPARE(ui().zipFile->text(), saved);
        // Moving to a message with no files clears both the list and the Zip File field.
        QVERIFY(showMessage(ui().entry(0, 1)));
        QCOMPARE(ui().attachments->count(), 0);
        QCOMPARE(ui().zipFile->text(), QString());

        QVERIFY(showMessage(ui().entry(0, 0)));
        const QString again = ui().attachments->item(0)->text();
        ui().forward->click();
        QCOMPARE(items(ui().attachments), QStringList{again});
        QCOMPARE(ui().zipFile->text(), again);
        ui().reply->click();
        QCOMPARE(items(ui().attachments), QStringList{again});

        // Only Send Mode drops the received file; Forward and Reply above kept it.
        ui().mode->click();
        QVERIFY(ui().mode->isChecked());
        QCOMPARE(ui().attachments->count(), 0);
        QCOMPARE(ui().zipFile->text(), QString());
        ui().to->setEditText(QStringLiteral("kari@kavimo.test"));
        ui().subject->setText(QStringLiteral("Hello"));
        ui().text->setPlainText(QStringLiteral("Just words."));
        QVERIFY(send().allSent());
        const QByteArray data = m_smtp->received().at(0).data;
        QVERIFY(MailMessage::parse(data).parts.isEmpty());
        QVERIFY(!data.contains("report") && !data.contains("numbers"));
        // Leaving the file out of the message does not delete the saved copy.
        QCOMPARE(readBytes(saved), QByteArray("numbers"));
    }

    // From shows, and the message carries, the account's own address under the
    // account's name, whatever it logs in as; a reply threads under the message it
    // answers; each message has an id in the sender's domain.
    void repliesFromTheAccountInTheThread()
    {
        // The address the account sends as differs from the Reader login; saving it is what lets
        // the new window load it.
        m_account.SMTPUserEMail = QStringLiteral("me@kavimo.example");
        QString error;
        QVERIFY2(m_fixture->accounts.save(m_account, &error), qPrintable(error));
        // The References header already holds one id, so the reply must add the answered
        // Message-ID after it.
        m_servers.addMessage(Reader, "From: Ola <ola@kavimo.test>\r\nTo: me@kavimo.example\r\nSubject: Dinner\r\n"
                                     "Date: Mon, 2 Dec 2024 10:00:00 +0100\r\nMessage-ID: <second.1@ola.example>\r\n"
                                     "References: <first.1@kari.example>\r\n\r\nAt eight?\r\n");
        QVERIFY(openWindow());
        QTRY_COMPARE(ui().subject->text(), QStringLiteral("Dinner"));
        QVERIFY(showMessage(ui().entry(0, 0)));
        QCOMPARE(ui().from->text(), QStringLiteral("Ola <ola@kavimo.test>"));
        ui().reply->click();
        QCOMPARE(ui().to->currentText(), QStringLiteral("Ola <ola@kavimo.test>"));
        QCOMPARE(ui().from->text(), QStringLiteral("Home <me@kavimo.example>"));
        QVERIFY(send().allSent());
        const ReceivedMail reply = m_smtp->received().at(0);
        // The envelope sender and the From header use the account address, while AUTH still uses
        // the login.
        QCOMPARE(reply.mailFrom, QByteArray("me@kavimo.example"));
        QCOMPARE(reply.authUser, Reader);
        const MailMessage read = MailMessage::parse(reply.data);
        QCOMPARE(read.sender, QStringLiteral("Home <me@kavimo.example>"));
        QVERIFY2(reply.data.contains("\r\nIn-Reply-To: <second.1@ola.example>\r\n"), reply.data.constData());
        // The answered message's References followed by its Message-ID, in that order.
        QCOMPARE(read.references, QList<QByteArray>({"first.1@kari.example", "second.1@ola.example"}));
        QVERIFY2(read.messageId.endsWith("@kavimo.example"), read.messageId.constData());

        // A new message answers nothing.
        ui().mode->click();
        QCOMPARE(ui().from->text(), QStringLiteral("Home <me@kavimo.example>"));
        ui().to->setEditText(QStringLiteral("kari@kavimo.test"));
        ui().subject->setText(QStringLiteral("New"));
        QVERIFY(send().allSent());
        const QByteArray fresh = m_smtp->received().at(1).data;
        QVERIFY(!fresh.contains("In-Reply-To:"));
        QVERIFY(!fresh.contains("References:"));
        const QByteArray id = MailMessage::parse(fresh).messageId;
        QVERIFY(id.endsWith("@kavimo.example"));
        // Each send gets a new id; both ids end in the sending address's domain.
        QVERIFY(id != read.messageId);
    }

    // A certificate that cannot be checked (from an authority this computer does not
    // trust) is shown, and trusted for the account only when the user says so; kept
    // with the account; a server that then shows another certificate is asked about
    // again.
    void trustsAServerCertificateOnlyWhenAsked()
    {
        MailNetOptions net;
        net.timeoutMs = 10000;
        // A fixture without the test authority, so the SMTP certificate fails the check and the
        // user is asked.
        m_fixture = std::make_unique<MailFixture>(net);
        // Mail is read without TLS here, so that only the SMTP server's certificate counts.
        m_account = m_fixture->addAccount(QStringLiteral("Home"), Reader, Password, QStringLiteral("127.0.0.2"),
                                          m_servers.pop3Port(), MailSecurity::None);
        m_fixture->setSmtp(m_account, QStringLiteral("127.0.0.1"), m_smtp->startTlsPort(), Reader, Password);
        // Each window in this test starts empty, so To and Subject are filled again before every
        // send.
        const auto compose = [this] {
            ui().to->setEditText(QStringLiteral("kari@kavimo.test"));
            ui().subject->setText(QStringLiteral("Trusted"));
        };
        const QByteArray server = MailServers::certificateDer(m_servers.serverCertificateFile());
        ScriptedPrompter &prompter = m_fixture->prompter;
        // The first answer refuses the certificate: one question, one error, nothing delivered and
        // no fingerprint stored.
        prompter.answer = false;
        QVERIFY(openWindow(TEMail2::Mode::Send));
        compose();
        QVERIFY(!send().allSent());
        QCOMPARE(prompter.questions.size(), 1);
        // The question names the server and the account, says why the check failed, and shows
        // subject, issuer and the readable fingerprint.
        for (const QString &part : {QStringLiteral("SMTP server 127.0.0.1 of the account \"Home\""),
                                    QStringLiteral("not signed by an authority"), QStringLiteral("Issued to: CN=server"),
                                    QStringLiteral("Issued by: CN=Kavimo Test Authority"),
                                    CertificateCheck::readable(CertificateCheck::fingerprint(server))})
            QVERIFY2(prompter.questions.at(0).contains(part), qPrintable(prompter.questions.at(0)));
        QCOMPARE(prompter.errors.size(), 1);
        QCOMPARE(m_smtp->received().size(), 0);
        QCOMPARE(m_fixture->accounts.account(m_account.ID)->SMTPCertificate, QByteArray());

        // Accepting sends over TLS and stores the certificate's fingerprint with the account.
        prompter.answer = true;
        QVERIFY(send().allSent());
        QCOMPARE(prompter.questions.size(), 2);
        QCOMPARE(m_smtp->received().size(), 1);
        QVERIFY(m_smtp->received().at(0).tls);
        QCOMPARE(m_fixture->accounts.account(m_account.ID)->SMTPCertificate, CertificateCheck::fingerprint(server));

        // Kept with the account: the next window sends without asking.
        m_window->close();
        QTRY_VERIFY(!m_window);
        QVERIFY(openWindow(TEMail2::Mode::Send));
        compose();
        QVERIFY(send().allSent());
        // The count stays at 2: the new window found the stored fingerprint and did not ask.
        QCOMPARE(prompter.questions.size(), 2);

        // Another certificate where the account sends: asked again, and refused.
        m_window->close();
        QTRY_VERIFY(!m_window);
        // A server on another address and port that presents a different certificate; its
        // fingerprint does not match the stored one, so the user is asked again.
        m_fixture->setSmtp(m_account, QStringLiteral("127.0.0.3"), m_smtp->otherNamePort(), Reader, Password);
        prompter.answer = false;
        QVERIFY(openWindow(TEMail2::Mode::Send));
        compose();
        QVERIFY(!send().allSent());
        QCOMPARE(prompter.questions.size(), 3);
        const QByteArray other = MailServers::certificateDer(m_servers.otherCertificateFile());
        QVERIFY(prompter.questions.at(2).contains(CertificateCheck::readable(CertificateCheck::fingerprint(other))));
        // Still 2: the delivery after acceptance and the one from the reopened window; the refused
        // third send added none.
        QCOMPARE(m_smtp->received().size(), 2);
    }

    // What the user is told when a send fails, and what stays in the window.
    void failuresAreTold_data()
    {
        // to is typed into To; a non-empty password replaces the one set in init; received is how
        // many deliveries the server accepts; says holds parts the error must contain, in any
        // case.
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("received");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("wrong password") << "kari@kavimo.test" << "wrong" << 0
                                        << QStringList{"not sent", "refused the user name or password"};
        // A partial send: kari is delivered and nobody is refused, and one error names both.
        QTest::newRow("refused recipient") << "kari@kavimo.test;nobody@kavimo.test" << "" << 1
                                           << QStringList{"sent to kari@kavimo.test", "not sent to nobody@kavimo.test"};
        // The CR LF inside To must be refused before any connection is made.
        QTest::newRow("header injection") << "kari@kavimo.test\r\nBcc: all@kavimo.test" << "" << 0
                                          << QStringList{"line break", "Nothing was sent"};
        QTest::newRow("no address") << "kari" << "" << 0 << QStringList{"not an e-mail address"};
    }

    void failuresAreTold()
    {
        QFETCH(QString, to);
        QFETCH(QString, password);
        QFETCH(int, received);
        QFETCH(QStringList, says);
        if (!password.isEmpty())
            m_fixture->setSmtp(m_account, QStringLiteral("127.0.0.1"), m_smtp->startTlsPort(), Reader, password);
        QVERIFY(openWindow(TEMail2::Mode::Send));
        const QString attached = file(QStringLiteral("f/a.txt"), "a");
        ui().to->setEditText(to);
        ui().subject->setText(QStringLiteral("Plans"));
        ui().attachments->addItem(attached);
        // No report comes for this case, so send() would wait its full 30 seconds; the click is
        // made directly and the error is checked at once.
        if (to.contains(QLatin1Char('\n'))) {
            // Refused before anything is sent: no report, only the reason.
            ui().send->click();
            QCOMPARE(m_fixture->prompter.errors.size(), 1);
        } else {
            send();
        }
        // One error for each failure, including a partial one, and no success notice.
        QCOMPARE(m_fixture->prompter.errors.size(), 1);
        for (const QString &part : says)
            QVERIFY2(m_fixture->prompter.errors.at(0).contains(part, Qt::CaseInsensitive),
                     qPrintable(m_fixture->prompter.errors.at(0)));
        QCOMPARE(m_smtp->received().size(), received);
        QCOMPARE(m_fixture->prompter.informations.contains(Successfully), false);
        // The Sent folder gains one entry per address the server accepted, so the refused
        // recipient adds none.
        QCOMPARE(ui().mailbox->rowCount(sentFolder()), received);
        // The message stays, to be sent again.
        QCOMPARE(ui().to->currentText(), to);
        QCOMPARE(items(ui().attachments), QStringList{attached});
        QCOMPARE(readBytes(attached), QByteArray("a"));
    }

    // The To field's remembered addresses: "Add All", and Enter remembering a new one.
    void rememberedAddresses()
    {
        // Slots 0 and 3 with empty slots between; the To list gets only the two filled ones.
        m_fixture->settings.ToAddress[0] = QStringLiteral("kari@kavimo.test");
        m_fixture->settings.ToAddress[3] = QStringLiteral("ola@kavimo.test");
        QVERIFY(openWindow(TEMail2::Mode::Send));
        QCOMPARE(ui().to->count(), 2);
        ui().to->setEditText(QStringLiteral("OLA@kavimo.test"));
        // Add All appends remembered addresses that To lacks; "OLA@" already matches ola without
        // regard to case, so only kari is added.
        ui().addAll->click();
        QCOMPARE(ui().to->currentText(), QStringLiteral("OLA@kavimo.test;kari@kavimo.test"));
        // Both a missing address and a differently cased remembered one give 2 here.
        QCOMPARE(m_window->FindToAddress(QStringLiteral("9999")), 2);
        QCOMPARE(m_window->FindToAddress(QStringLiteral("KARI@kavimo.test")), 2);
        QCOMPARE(m_window->toAddresses().size(), 2);

        ui().to->setEditText(QStringLiteral("KARI@KAVIMO.TEST"));
        // Enter on an address already remembered in another case adds nothing; a new one is
        // appended as item 2.
        QTest::keyClick(ui().to->lineEdit(), Qt::Key_Return);
        QCOMPARE(ui().to->count(), 2);
        ui().to->setEditText(QStringLiteral("per@kavimo.test"));
        QTest::keyClick(ui().to->lineEdit(), Qt::Key_Return);
        QCOMPARE(ui().to->count(), 3);
        QCOMPARE(ui().to->itemText(2), QStringLiteral("per@kavimo.test"));
    }

    // Each file goes into the mail log once for each address it was sent to, after the
    // lines of a log the Windows program wrote; a line can be removed, and closing the
    // window writes the log.
    void logsEachFileForEachAddress()
    {
        const QString logPath = m_fixture->dir.filePath(QStringLiteral("EMail.Log"));
        // Two CRLF lines from the older log; the first names Ålesund in a single-byte encoding and
        // must come back with its Å intact.
        QVERIFY(writeBytes(logPath, "C:\\Fotos\\\xC5lesund.jpg - ola@kavimo.test - 01.02.2003 10:00:00\r\n"
                                    "C:\\Fotos\\Old.jpg - ola@kavimo.test - 01.02.2003 10:00:01\r\n"));
        QVERIFY(openWindow(TEMail2::Mode::Send));
        QCOMPARE(items(ui().log).value(0),
                 QStringLiteral("C:\\Fotos\\Ålesund.jpg - ola@kavimo.test - 01.02.2003 10:00:00"));
        const QString photo = file(QStringLiteral("log/photo.jpg"), "jpg");
        const QString notes = file(QStringLiteral("log/notes.txt"), "txt");
        // The trailing ';' adds no third address, so each file is logged twice.
        ui().to->setEditText(QStringLiteral("kari@kavimo.test;per@kavimo.test;"));
        ui().attachments->addItems({photo, notes});
        QVERIFY(send().allSent());
        const QStringList log = items(ui().log);
        // 2 old lines plus 2 files times 2 addresses.
        QCOMPARE(log.size(), 6);
        // Written when the send ends, not only when the window closes.
        QCOMPARE(readBytes(logPath).count("\r\n"), 6);
        const QStringList expected = {photo + " - kari@kavimo.test - ", photo + " - per@kavimo.test - ",
                                      notes + " - kari@kavimo.test - ", notes + " - per@kavimo.test - "};
        // New lines follow the old two, file by file and, within a file, address by address; each
        // starts "path - address - " and ends in the send time.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(log.at(i + 2).startsWith(expected.at(i)), qPrintable(log.at(i + 2)));

        // A send without files logs nothing.
        ui().attachments->clear();
        QVERIFY(send().allSent());
        QCOMPARE(ui().log->count(), 6);

        // The toggle shows the log; row 1 is Old.jpg, and Delete asks before removing it, naming
        // the whole entry.
        ui().logToggle->click();
        ui().log->setCurrentRow(1);
        QTest::keyClick(ui().log, Qt::Key_Delete);
        QCOMPARE(m_fixture->prompter.questions.constLast(),
                 QStringLiteral("Do You want to Delete the EMail Log Entry - C:\\Fotos\\Old.jpg - ola@kavimo.test - "
                                "01.02.2003 10:00:01?"));
        m_window->close();
        QTRY_VERIFY(!m_window);
        const QByteArray written = readBytes(logPath);
        // Five lines remain after the deletion, and the first is written back with Å as its UTF-8
        // bytes.
        QCOMPARE(written.count("\r\n"), 5);
        QVERIFY(written.startsWith("C:\\Fotos\\\xC3\x85lesund.jpg - ola@kavimo.test"));
        QVERIFY(!written.contains("Old.jpg"));
    }

    // Contacts and Add show the address book; its Select puts an address into To.
    void addressBookFillsTheToField()
    {
        // The address book is built over the fixture's own settings, prompter and paths, so it
        // writes into the fixture's folder.
        TMailAddr1 book(m_fixture->frame, m_fixture->settings, m_fixture->prompter, m_fixture->paths);
        m_servers.addMessage(Reader, TestMessages::plain(QStringLiteral("Hi"), QStringLiteral("Hello."),
                                                         QStringLiteral("Ola <ola@kavimo.test>")));
        QVERIFY(openWindow());
        m_window->setAddressBook(&book);
        QTRY_COMPARE(ui().from->text(), QStringLiteral("Ola <ola@kavimo.test>"));
        // Add opens the book with the shown sender in AddressField; OK saves "name | address" as a
        // CRLF line of MailAddr.MLS.
        ui().addContact->click();
        QVERIFY(book.isVisible());
        QCOMPARE(book.findChild<QLineEdit *>(QStringLiteral("AddressField"))->text(), QStringLiteral("Ola <ola@kavimo.test>"));
        book.findChild<QLineEdit *>(QStringLiteral("NameField"))->setText(QStringLiteral("Ola"));
        book.findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
        QCOMPARE(readBytes(m_fixture->dir.filePath(QStringLiteral("MailAddr.MLS"))),
                 QByteArray("Ola | Ola <ola@kavimo.test>\r\n"));

        ui().mode->click();
        ui().to->setEditText(QStringLiteral("kari@kavimo.test"));
        book.hide();
        // Select appends the book's address to To after a ';', and both addresses get their own
        // delivery.
        ui().contacts->click();
        QVERIFY(book.isVisible());
        book.findChild<QLineEdit *>(QStringLiteral("AddressField"))->setText(QStringLiteral("per@kavimo.test"));
        book.findChild<QPushButton *>(QStringLiteral("SelectButton"))->click();
        QCOMPARE(ui().to->currentText(), QStringLiteral("kari@kavimo.test;per@kavimo.test"));
        QVERIFY(send().allSent());
        QCOMPARE(m_smtp->received().size(), 2);
    }

    // Choosing a file adds it with the files of the same name and another extension; a
    // name without an extension adds that file alone.
    void addsFilesByName()
    {
        // photo.raw shares the base name photo and is added with photo.jpg; photo2.jpg has another
        // base name and is not.
        const QString photo = file(QStringLiteral("pick/photo.jpg"), "1");
        const QString raw = file(QStringLiteral("pick/photo.raw"), "2");
        file(QStringLiteral("pick/photo2.jpg"), "3");
        // A name without an extension adds only that file, after the files already listed.
        const QString readme = file(QStringLiteral("pick/README"), "4");
        QVERIFY(openWindow(TEMail2::Mode::Send));
        m_fixture->prompter.fileName = photo;
        ui().addFiles->click();
        QCOMPARE(items(ui().attachments), QStringList({photo, raw}));
        m_fixture->prompter.fileName = readme;
        ui().addFiles->click();
        QCOMPARE(items(ui().attachments), QStringList({photo, raw, readme}));

        // The message text from a file.
        m_fixture->prompter.fileName = file(QStringLiteral("pick/text.txt"), "Line one\r\nLine two\r\n");
        ui().openTextFile->click();
        // CRLF lines become '\n' and the trailing line break is dropped from the text.
        QCOMPARE(ui().text->toPlainText(), QStringLiteral("Line one\nLine two"));
    }
};

KAVIMO_TEST_MAIN(tst_TEMail2Send)
#include "tst_TEMail2Send.moc"
