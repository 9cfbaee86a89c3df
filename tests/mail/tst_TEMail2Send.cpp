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
#include <QTreeWidget>

namespace {

const bool schemesRegistered = (MailView::registerSchemes(), true);

const QString Reader = QStringLiteral("reader@kavimo.test");
const QString Password = QStringLiteral("open sesame");
const QString Successfully = QStringLiteral("         Message Successfully Sent");

QStringList texts(const QTreeWidgetItem *parent)
{
    QStringList list;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        list << parent->child(i)->text(0);
    return list;
}

QStringList items(const QListWidget *list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

} // namespace

class tst_TEMail2Send : public QObject
{
    Q_OBJECT

private:
    MailServers m_servers;
    std::unique_ptr<TestSmtpServer> m_smtp;
    std::unique_ptr<MailFixture> m_fixture;
    QPointer<TEMail2> m_window;
    MailAccount m_account;

    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_fixture->dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!writeBytes(path, content))
            qFatal("could not write %s", qPrintable(path));
        return path;
    }

    // Opens the window over the account and waits for its load.
    bool openWindow(const QString &mode = QStringLiteral("R"))
    {
        m_window = m_fixture->newMailWindow();
        m_fixture->settings.MailWindowMode = mode;
        QSignalSpy loaded(m_window.data(), &TEMail2::loadFinished);
        m_window->show();
        if (loaded.isEmpty() && !loaded.wait(30000))
            return false;
        // The last message, when shown, arrives after the load.
        QTest::qWait(0);
        return true;
    }

    bool showMessage(QTreeWidgetItem *entry)
    {
        QSignalSpy shown(m_window.data(), &TEMail2::messageShown);
        m_window->TreeView1->setCurrentItem(entry);
        m_window->ShowMessage();
        return shown.wait(30000);
    }

    SendReport send()
    {
        QSignalSpy finished(m_window.data(), &TEMail2::sendFinished);
        m_window->SendBtn->click();
        if (finished.isEmpty() && !finished.wait(30000))
            return SendReport{{}, {}, {}, QStringLiteral("no answer"), {}, false, {}};
        return finished.at(0).at(0).value<SendReport>();
    }

    QTreeWidgetItem *sentFolder() const { return m_window->TreeView1->topLevelItem(0)->child(2); }

private slots:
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
        options.rejectRecipients = {QStringLiteral("nobody@kavimo.test")};
        if (!m_smtp->start(options, &error))
            KAVIMO_SERVER_MISSING(QStringLiteral("aiosmtpd cannot run here: ") + error);
    }

    void init()
    {
        m_servers.clearMailbox(Reader);
        m_smtp->clear();
        MailNetOptions net;
        net.extraAuthorities = m_servers.authorityFile();
        net.timeoutMs = 10000;
        m_fixture = std::make_unique<MailFixture>(net);
        m_account = m_fixture->addAccount(QStringLiteral("Home"), Reader, Password, QStringLiteral("127.0.0.1"),
                                          m_servers.pop3Port());
        m_fixture->setSmtp(m_account, QStringLiteral("127.0.0.1"), m_smtp->startTlsPort(), Reader, Password);
    }

    void cleanup()
    {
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
        m_window->SRModeBtn->click();
        QCOMPARE(m_window->SRModeBtn->text(), QStringLiteral("Send Mode"));
        QCOMPARE(m_window->Text2->text(), QStringLiteral("Home <") + Reader + QLatin1Char('>'));
        QCOMPARE(m_window->Text3->text(), QString());
        QVERIFY(m_window->OpenAttBtn->isEnabled());

        const QString photo = file(QStringLiteral("trip/photo.jpg"), QByteArray(5000, 'j'));
        const QString notes = file(QStringLiteral("trip/notes.txt"), "Day one.");
        m_window->CMBTOADR->setEditText(QStringLiteral("Kari Nordmann <kari@kavimo.test>;") + Reader);
        m_window->Text3->setText(QStringLiteral("Tur til Ålesund"));
        m_window->Text4->setPlainText(QStringLiteral("Two files.\nSee you."));
        m_window->ListBox1->addItems({photo, notes});

        const SendReport report = send();
        QVERIFY2(report.allSent(), qPrintable(report.stopped));
        QCOMPARE(m_fixture->prompter.informations, QStringList{Successfully});
        QCOMPARE(m_fixture->prompter.errors, QStringList());
        // A bare address stands for the name it does not have.
        QCOMPARE(texts(sentFolder()), QStringList({"Kari Nordmann | Tur til Ålesund | ", Reader + " | Tur til Ålesund | "}));
        QCOMPARE(m_window->StatusLabel->text(),
                 QStringLiteral(" EMail Sent To - Kari Nordmann <kari@kavimo.test>;") + Reader);
        QVERIFY(!QFileInfo::exists(m_fixture->dir.filePath(QStringLiteral("trip/photo.Zip"))));
        QCOMPARE(items(m_window->ListBox1), QStringList({photo, notes}));
        QCOMPARE(m_smtp->received().size(), 2);

        // The copy sent to the reader comes back through POP3.
        m_servers.addMessage(Reader, m_smtp->received().at(1).data);
        m_window->RecvBtn->click();
        QSignalSpy shown(m_window.data(), &TEMail2::messageShown);
        QVERIFY(shown.wait(30000));
        QCOMPARE(m_window->Text3->text(), QStringLiteral("Tur til Ålesund"));
        QCOMPARE(m_window->Text2->text(), QStringLiteral("Home <") + Reader + QLatin1Char('>'));
        QCOMPARE(m_window->Text4->toPlainText().trimmed(), QStringLiteral("Two files.\nSee you."));
        QCOMPARE(QFileInfo(m_window->Text5->text()).fileName(), QStringLiteral("photo.Zip"));
    }

    // Reply answers the sender with the subject and text as they are; Forward empties To.
    void replyAndForward()
    {
        m_servers.addMessage(Reader, TestMessages::plain(QStringLiteral("Dinner"), QStringLiteral("At eight?"),
                                                         QStringLiteral("Ola <ola@kavimo.test>")));
        QVERIFY(openWindow());
        QTRY_COMPARE(m_window->Text3->text(), QStringLiteral("Dinner"));
        m_window->ReplyBtn->click();
        QCOMPARE(m_window->CMBTOADR->currentText(), QStringLiteral("Ola <ola@kavimo.test>"));
        QCOMPARE(m_window->Text3->text(), QStringLiteral("Dinner"));
        QCOMPARE(m_window->SRModeBtn->text(), QStringLiteral("Send Mode"));
        QVERIFY(!m_window->SRModeBtn->isChecked());
        QVERIFY(m_window->OpenAttBtn->isEnabled());
        QVERIFY(send().allSent());
        QCOMPARE(m_smtp->received().at(0).rcptTo, QStringList{QStringLiteral("ola@kavimo.test")});
        QCOMPARE(MailMessage::parse(m_smtp->received().at(0).data).subject, QStringLiteral("Dinner"));

        m_window->ForwardBtn->click();
        QCOMPARE(m_window->CMBTOADR->currentText(), QString());
        QCOMPARE(m_window->Text3->text(), QStringLiteral("Dinner"));
        QVERIFY(m_window->Text4->toPlainText().contains(QStringLiteral("At eight?")));
    }

    // Send Mode starts a new message: nothing a received message carried goes with it
    // to someone else. Reply and Forward keep its files; a message shown without files
    // leaves no Zip File of the one before.
    void sendModeLeavesReceivedFilesBehind()
    {
        m_servers.addMessage(Reader, TestMessages::mixed(QStringLiteral("Report"), QStringLiteral("See the file."),
                                                         QString(), {{"report.txt", "numbers", "text/plain"}}));
        m_servers.addMessage(Reader, TestMessages::plain(QStringLiteral("Thanks"), QStringLiteral("No files.")));
        QVERIFY(openWindow());
        QTreeWidgetItem *inbox = m_window->TreeView1->topLevelItem(0)->child(0);
        QVERIFY(showMessage(inbox->child(0)));
        QCOMPARE(m_window->ListBox1->count(), 1);
        const QString saved = m_window->ListBox1->item(0)->text();
        QCOMPARE(m_window->Text5->text(), saved);
        QVERIFY(showMessage(inbox->child(1)));
        QCOMPARE(m_window->ListBox1->count(), 0);
        QCOMPARE(m_window->Text5->text(), QString());

        QVERIFY(showMessage(inbox->child(0)));
        const QString again = m_window->ListBox1->item(0)->text();
        m_window->ForwardBtn->click();
        QCOMPARE(items(m_window->ListBox1), QStringList{again});
        QCOMPARE(m_window->Text5->text(), again);
        m_window->ReplyBtn->click();
        QCOMPARE(items(m_window->ListBox1), QStringList{again});

        m_window->SRModeBtn->click();
        QVERIFY(m_window->SRModeBtn->isChecked());
        QCOMPARE(m_window->ListBox1->count(), 0);
        QCOMPARE(m_window->Text5->text(), QString());
        m_window->CMBTOADR->setEditText(QStringLiteral("kari@kavimo.test"));
        m_window->Text3->setText(QStringLiteral("Hello"));
        m_window->Text4->setPlainText(QStringLiteral("Just words."));
        QVERIFY(send().allSent());
        const QByteArray data = m_smtp->received().at(0).data;
        QVERIFY(MailMessage::parse(data).parts.isEmpty());
        QVERIFY(!data.contains("report") && !data.contains("numbers"));
        QCOMPARE(readBytes(saved), QByteArray("numbers"));
    }

    // From shows, and the message carries, the account's own address under the
    // account's name, whatever it logs in as; a reply threads under the message it
    // answers; each message has an id in the sender's domain.
    void repliesFromTheAccountInTheThread()
    {
        m_account.SMTPUserEMail = QStringLiteral("me@kavimo.example");
        QString error;
        QVERIFY2(m_fixture->accounts.save(m_account, &error), qPrintable(error));
        m_servers.addMessage(Reader, "From: Ola <ola@kavimo.test>\r\nTo: me@kavimo.example\r\nSubject: Dinner\r\n"
                                     "Date: Mon, 2 Dec 2024 10:00:00 +0100\r\nMessage-ID: <second.1@ola.example>\r\n"
                                     "References: <first.1@kari.example>\r\n\r\nAt eight?\r\n");
        QVERIFY(openWindow());
        QTRY_COMPARE(m_window->Text3->text(), QStringLiteral("Dinner"));
        QVERIFY(showMessage(m_window->TreeView1->topLevelItem(0)->child(0)->child(0)));
        QCOMPARE(m_window->Text2->text(), QStringLiteral("Ola <ola@kavimo.test>"));
        m_window->ReplyBtn->click();
        QCOMPARE(m_window->CMBTOADR->currentText(), QStringLiteral("Ola <ola@kavimo.test>"));
        QCOMPARE(m_window->Text2->text(), QStringLiteral("Home <me@kavimo.example>"));
        QVERIFY(send().allSent());
        const ReceivedMail reply = m_smtp->received().at(0);
        QCOMPARE(reply.mailFrom, QByteArray("me@kavimo.example"));
        QCOMPARE(reply.authUser, Reader);
        const MailMessage read = MailMessage::parse(reply.data);
        QCOMPARE(read.sender, QStringLiteral("Home <me@kavimo.example>"));
        QVERIFY2(reply.data.contains("\r\nIn-Reply-To: <second.1@ola.example>\r\n"), reply.data.constData());
        QCOMPARE(read.references, QList<QByteArray>({"first.1@kari.example", "second.1@ola.example"}));
        QVERIFY2(read.messageId.endsWith("@kavimo.example"), read.messageId.constData());

        // A new message answers nothing.
        m_window->SRModeBtn->click();
        QCOMPARE(m_window->Text2->text(), QStringLiteral("Home <me@kavimo.example>"));
        m_window->CMBTOADR->setEditText(QStringLiteral("kari@kavimo.test"));
        m_window->Text3->setText(QStringLiteral("New"));
        QVERIFY(send().allSent());
        const QByteArray fresh = m_smtp->received().at(1).data;
        QVERIFY(!fresh.contains("In-Reply-To:"));
        QVERIFY(!fresh.contains("References:"));
        const QByteArray id = MailMessage::parse(fresh).messageId;
        QVERIFY(id.endsWith("@kavimo.example"));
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
        m_fixture = std::make_unique<MailFixture>(net);
        // Mail is read without TLS here, so that only the SMTP server's certificate counts.
        m_account = m_fixture->addAccount(QStringLiteral("Home"), Reader, Password, QStringLiteral("127.0.0.2"),
                                          m_servers.pop3Port(), MailSecurity::None);
        m_fixture->setSmtp(m_account, QStringLiteral("127.0.0.1"), m_smtp->startTlsPort(), Reader, Password);
        const auto compose = [this] {
            m_window->CMBTOADR->setEditText(QStringLiteral("kari@kavimo.test"));
            m_window->Text3->setText(QStringLiteral("Trusted"));
        };
        const QByteArray server = MailServers::certificateDer(m_servers.serverCertificateFile());
        ScriptedPrompter &prompter = m_fixture->prompter;
        prompter.answer = false;
        QVERIFY(openWindow(QStringLiteral("S")));
        compose();
        QVERIFY(!send().allSent());
        QCOMPARE(prompter.questions.size(), 1);
        for (const QString &part : {QStringLiteral("SMTP server 127.0.0.1 of the account \"Home\""),
                                    QStringLiteral("not signed by an authority"), QStringLiteral("Issued to: CN=server"),
                                    QStringLiteral("Issued by: CN=Kavimo Test Authority"),
                                    CertificateCheck::readable(CertificateCheck::fingerprint(server))})
            QVERIFY2(prompter.questions.at(0).contains(part), qPrintable(prompter.questions.at(0)));
        QCOMPARE(prompter.errors.size(), 1);
        QCOMPARE(m_smtp->received().size(), 0);
        QCOMPARE(m_fixture->accounts.account(m_account.ID)->SMTPCertificate, QByteArray());

        prompter.answer = true;
        QVERIFY(send().allSent());
        QCOMPARE(prompter.questions.size(), 2);
        QCOMPARE(m_smtp->received().size(), 1);
        QVERIFY(m_smtp->received().at(0).tls);
        QCOMPARE(m_fixture->accounts.account(m_account.ID)->SMTPCertificate, CertificateCheck::fingerprint(server));

        // Kept with the account: the next window sends without asking.
        m_window->close();
        QTRY_VERIFY(!m_window);
        QVERIFY(openWindow(QStringLiteral("S")));
        compose();
        QVERIFY(send().allSent());
        QCOMPARE(prompter.questions.size(), 2);

        // Another certificate where the account sends: asked again, and refused.
        m_window->close();
        QTRY_VERIFY(!m_window);
        m_fixture->setSmtp(m_account, QStringLiteral("127.0.0.3"), m_smtp->otherNamePort(), Reader, Password);
        prompter.answer = false;
        QVERIFY(openWindow(QStringLiteral("S")));
        compose();
        QVERIFY(!send().allSent());
        QCOMPARE(prompter.questions.size(), 3);
        const QByteArray other = MailServers::certificateDer(m_servers.otherCertificateFile());
        QVERIFY(prompter.questions.at(2).contains(CertificateCheck::readable(CertificateCheck::fingerprint(other))));
        QCOMPARE(m_smtp->received().size(), 2);
    }

    // What the user is told when a send fails, and what stays in the window.
    void failuresAreTold_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("received");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("wrong password") << "kari@kavimo.test" << "wrong" << 0
                                        << QStringList{"not sent", "refused the user name or password"};
        QTest::newRow("refused recipient") << "kari@kavimo.test;nobody@kavimo.test" << "" << 1
                                           << QStringList{"sent to kari@kavimo.test", "not sent to nobody@kavimo.test"};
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
        QVERIFY(openWindow(QStringLiteral("S")));
        const QString attached = file(QStringLiteral("f/a.txt"), "a");
        m_window->CMBTOADR->setEditText(to);
        m_window->Text3->setText(QStringLiteral("Plans"));
        m_window->ListBox1->addItem(attached);
        if (to.contains(QLatin1Char('\n'))) {
            // Refused before anything is sent: no report, only the reason.
            m_window->SendBtn->click();
            QCOMPARE(m_fixture->prompter.errors.size(), 1);
        } else {
            send();
        }
        QCOMPARE(m_fixture->prompter.errors.size(), 1);
        for (const QString &part : says)
            QVERIFY2(m_fixture->prompter.errors.at(0).contains(part, Qt::CaseInsensitive),
                     qPrintable(m_fixture->prompter.errors.at(0)));
        QCOMPARE(m_smtp->received().size(), received);
        QCOMPARE(m_fixture->prompter.informations.contains(Successfully), false);
        QCOMPARE(sentFolder()->childCount(), received);
        // The message stays, to be sent again.
        QCOMPARE(m_window->CMBTOADR->currentText(), to);
        QCOMPARE(items(m_window->ListBox1), QStringList{attached});
        QCOMPARE(readBytes(attached), QByteArray("a"));
    }

    // The To field's remembered addresses: "Add All", and Enter remembering a new one.
    void rememberedAddresses()
    {
        m_fixture->settings.ToAddress[0] = QStringLiteral("kari@kavimo.test");
        m_fixture->settings.ToAddress[3] = QStringLiteral("ola@kavimo.test");
        QVERIFY(openWindow(QStringLiteral("S")));
        QCOMPARE(m_window->CMBTOADR->count(), 2);
        m_window->CMBTOADR->setEditText(QStringLiteral("OLA@kavimo.test"));
        m_window->AllToBtn->click();
        QCOMPARE(m_window->CMBTOADR->currentText(), QStringLiteral("OLA@kavimo.test;kari@kavimo.test"));
        QCOMPARE(m_window->FindToAddress(QStringLiteral("9999")), 2);
        QCOMPARE(m_window->FindToAddress(QStringLiteral("KARI@kavimo.test")), 2);
        QCOMPARE(m_window->ToAddresses.size(), 2);

        m_window->CMBTOADR->setEditText(QStringLiteral("KARI@KAVIMO.TEST"));
        QTest::keyClick(m_window->CMBTOADR->lineEdit(), Qt::Key_Return);
        QCOMPARE(m_window->CMBTOADR->count(), 2);
        m_window->CMBTOADR->setEditText(QStringLiteral("per@kavimo.test"));
        QTest::keyClick(m_window->CMBTOADR->lineEdit(), Qt::Key_Return);
        QCOMPARE(m_window->CMBTOADR->count(), 3);
        QCOMPARE(m_window->CMBTOADR->itemText(2), QStringLiteral("per@kavimo.test"));
    }

    // Each file goes into the mail log once for each address it was sent to, after the
    // lines of a log the Windows program wrote; a line can be removed, and closing the
    // window writes the log.
    void logsEachFileForEachAddress()
    {
        const QString logPath = m_fixture->dir.filePath(QStringLiteral("EMail.Log"));
        QVERIFY(writeBytes(logPath, "C:\\Fotos\\\xC5lesund.jpg - ola@kavimo.test - 01.02.2003 10:00:00\r\n"
                                    "C:\\Fotos\\Old.jpg - ola@kavimo.test - 01.02.2003 10:00:01\r\n"));
        QVERIFY(openWindow(QStringLiteral("S")));
        QCOMPARE(items(m_window->ListBox2).value(0),
                 QStringLiteral("C:\\Fotos\\Ålesund.jpg - ola@kavimo.test - 01.02.2003 10:00:00"));
        const QString photo = file(QStringLiteral("log/photo.jpg"), "jpg");
        const QString notes = file(QStringLiteral("log/notes.txt"), "txt");
        m_window->CMBTOADR->setEditText(QStringLiteral("kari@kavimo.test;per@kavimo.test;"));
        m_window->ListBox1->addItems({photo, notes});
        QVERIFY(send().allSent());
        const QStringList log = items(m_window->ListBox2);
        QCOMPARE(log.size(), 6);
        // Written when the send ends, not only when the window closes.
        QCOMPARE(readBytes(logPath).count("\r\n"), 6);
        const QStringList expected = {photo + " - kari@kavimo.test - ", photo + " - per@kavimo.test - ",
                                      notes + " - kari@kavimo.test - ", notes + " - per@kavimo.test - "};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(log.at(i + 2).startsWith(expected.at(i)), qPrintable(log.at(i + 2)));

        // A send without files logs nothing.
        m_window->ListBox1->clear();
        QVERIFY(send().allSent());
        QCOMPARE(m_window->ListBox2->count(), 6);

        m_window->EMLogBtn->click();
        m_window->ListBox2->setCurrentRow(1);
        QTest::keyClick(m_window->ListBox2, Qt::Key_Delete);
        QCOMPARE(m_fixture->prompter.questions.constLast(),
                 QStringLiteral("Do You want to Delete the EMail Log Entry - C:\\Fotos\\Old.jpg - ola@kavimo.test - "
                                "01.02.2003 10:00:01?"));
        m_window->close();
        QTRY_VERIFY(!m_window);
        const QByteArray written = readBytes(logPath);
        QCOMPARE(written.count("\r\n"), 5);
        QVERIFY(written.startsWith("C:\\Fotos\\\xC3\x85lesund.jpg - ola@kavimo.test"));
        QVERIFY(!written.contains("Old.jpg"));
    }

    // Contacts and Add show the address book; its Select puts an address into To.
    void addressBookFillsTheToField()
    {
        TMailAddr1 book(m_fixture->frame, m_fixture->settings, m_fixture->prompter, m_fixture->paths);
        m_servers.addMessage(Reader, TestMessages::plain(QStringLiteral("Hi"), QStringLiteral("Hello."),
                                                         QStringLiteral("Ola <ola@kavimo.test>")));
        QVERIFY(openWindow());
        m_window->setAddressBook(&book);
        QTRY_COMPARE(m_window->Text2->text(), QStringLiteral("Ola <ola@kavimo.test>"));
        m_window->AddrAddBtn->click();
        QVERIFY(book.isVisible());
        QCOMPARE(book.Text2->text(), QStringLiteral("Ola <ola@kavimo.test>"));
        book.Text1->setText(QStringLiteral("Ola"));
        book.OKBtn->click();
        QCOMPARE(readBytes(m_fixture->dir.filePath(QStringLiteral("MailAddr.MLS"))),
                 QByteArray("Ola | Ola <ola@kavimo.test>\r\n"));

        m_window->SRModeBtn->click();
        m_window->CMBTOADR->setEditText(QStringLiteral("kari@kavimo.test"));
        book.hide();
        m_window->AddrBtn->click();
        QVERIFY(book.isVisible());
        book.Text2->setText(QStringLiteral("per@kavimo.test"));
        book.SelectBtn->click();
        QCOMPARE(m_window->CMBTOADR->currentText(), QStringLiteral("kari@kavimo.test;per@kavimo.test"));
        QVERIFY(send().allSent());
        QCOMPARE(m_smtp->received().size(), 2);
    }

    // Choosing a file adds it with the files of the same name and another extension; a
    // name without an extension adds that file alone.
    void addsFilesByName()
    {
        const QString photo = file(QStringLiteral("pick/photo.jpg"), "1");
        const QString raw = file(QStringLiteral("pick/photo.raw"), "2");
        file(QStringLiteral("pick/photo2.jpg"), "3");
        const QString readme = file(QStringLiteral("pick/README"), "4");
        QVERIFY(openWindow(QStringLiteral("S")));
        m_fixture->prompter.fileName = photo;
        m_window->OpenAttBtn->click();
        QCOMPARE(items(m_window->ListBox1), QStringList({photo, raw}));
        m_fixture->prompter.fileName = readme;
        m_window->OpenAttBtn->click();
        QCOMPARE(items(m_window->ListBox1), QStringList({photo, raw, readme}));

        // The message text from a file.
        m_fixture->prompter.fileName = file(QStringLiteral("pick/text.txt"), "Line one\r\nLine two\r\n");
        m_window->OpnMsgBtn->click();
        QCOMPARE(m_window->Text4->toPlainText(), QStringLiteral("Line one\nLine two"));
    }
};

KAVIMO_TEST_MAIN(tst_TEMail2Send)
#include "tst_TEMail2Send.moc"
