// The frame's mail commands in the whole program: the mail window made on demand by
// "Mail" and "Receive EMail", and, with no secret store on the desktop, passwords
// asked for once and kept for the run.

#include "FrameFixture.h"
#include "MailFixture.h"
#include "MailServers.h"
#include "ServerRequirement.h"
#include "TestMain.h"
#include "TestMessages.h"
#include "mail/MailCommands.h"
#include "mail/MailView.h"
#include "mail/TEMail2.h"
#include "mail/TEMailCfg1.h"
#include "mail/store/AccountStore.h"
#include "mail/store/MailServices.h"
#include "mail/store/SecretStore.h"
#include "panel/ThumbnailsPage.h"
#include "panel/store/ThumbnailStore.h"
#include "settings/TQuikTips1.h"
#include "FileBytes.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// The comma expression calls MailView::registerSchemes() during static initialization, before the
// test main runs, and yields true so the call can sit in a const.
const bool schemesRegistered = (MailView::registerSchemes(), true);
const QString User = QStringLiteral("reader@kavimo.test");
const QString Password = QStringLiteral("open sesame");

} // namespace

class tst_MailCommands : public QObject
{
    Q_OBJECT

private:
    // Shared by every test: started once in initTestCase, and each test that uses it clears the
    // user's mailbox first and fills it with its own messages.
    MailServers m_servers;
    // Stays false when dovecot could not start; the tests that need the server check it and call
    // KAVIMO_SERVER_MISSING instead of running.
    bool m_dovecot = false;

private slots:
    void initTestCase()
    {
        // No secret service answers on this desktop.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kavimo-test-bus");
        QString error;
        // The user is added only after the server is up, so a failed start leaves m_dovecot false
        // and passes the reason to KAVIMO_SERVER_OPTIONAL.
        m_dovecot = m_servers.startDovecot(&error);
        if (m_dovecot)
            m_servers.addUser(User, Password);
        else
            KAVIMO_SERVER_OPTIONAL(QStringLiteral("dovecot cannot run here: ") + error);
    }

    void mailWindowIsMadeOnDemand()
    {
        FrameFixture fixture(FrameFixture::Engine::Fake);
        fixture.writeOptions({});
        TKavimo1 &frame = fixture.start();
        auto *commands = frame.findChild<MailCommands *>();
        QVERIFY(commands);
        QVERIFY(commands->accountsWindow());
        // At start the accounts window already exists but no mail window does.
        QVERIFY(!commands->mailWindow());
        QVERIFY(frame.action(QStringLiteral("ReceiveEMail1"))->isEnabled());
        QVERIFY(frame.action(QStringLiteral("TEMailBtn"))->isEnabled());

        // The first click creates the window; an unchecked mode button means it did not open in
        // Send Mode, unlike "Send EMail" and "EMail Picture".
        frame.toolButton(QStringLiteral("TEMailBtn"))->click();
        // A QPointer turns null once the window is deleted, which is what QTRY_VERIFY(!window)
        // waits for after close.
        QPointer<TEMail2> window = commands->mailWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!MailWindowParts(window).mode->isChecked());
        // No account yet: the user is sent to set one up.
        QTRY_COMPARE(fixture.prompter.informations,
                     QStringList{"You must Setup Incoming and Outgoing Mail Data."});
        QVERIFY(commands->accountsWindow()->isVisible());

        // The command again brings the same window forward.
        frame.action(QStringLiteral("ReceiveEMail1"))->trigger();
        // The same pointer proves no second window was made.
        QCOMPARE(commands->mailWindow(), window.data());

        // Closing deletes the window, and MailCommands forgets it, so the next trigger must build
        // a new one.
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(!commands->mailWindow());
        frame.action(QStringLiteral("ReceiveEMail1"))->trigger();
        QVERIFY(commands->mailWindow());
        // Closed so no window is left open when the fixture is torn down.
        commands->mailWindow()->close();
    }

    // With "Show Quick Tips when program starts." on, the tips window shows the mail
    // window's start-up tips each time the mail window opens; with it off, it does not.
    void mailTipsShowEachTimeTheMailWindowOpens()
    {
        FrameFixture fixture(FrameFixture::Engine::Fake);
        fixture.writeOptions({});
        // The tips window reads its tips from this file in the program folder.
        QVERIFY(fixture.copyData(QStringLiteral("StartTip.Txt")));
        TKavimo1 &frame = fixture.start();
        auto *commands = frame.findChild<MailCommands *>();
        auto *tips = frame.findChild<TQuikTips1 *>();
        QVERIFY(commands && tips);
        // With the option off, opening the mail window must leave the tips window hidden.
        fixture.settings.ShowTipsAtStart = false;
        QPointer<TEMail2> window = commands->openMailWindow(TEMail2::Mode::Receive);
        QVERIFY(window);
        QVERIFY(!tips->isVisible());
        window->close();
        QTRY_VERIFY(!window);

        // The memo must begin with the text before the first '|' on the file's line at index 33;
        // an empty result would make the check at 132 pass trivially, hence 126.
        const QString firstTip = QString::fromUtf8(readBytes(fixture.folder() + QStringLiteral("/StartTip.Txt")))
                                     .split(QStringLiteral("\n"))
                                     .value(33)
                                     .section(QLatin1Char('|'), 0, 0)
                                     .trimmed();
        QVERIFY(!firstTip.isEmpty());
        fixture.settings.ShowTipsAtStart = true;
        // Two openings show the tips each time, not only the first time.
        for (int opening = 0; opening < 2; ++opening) {
            window = commands->openMailWindow(TEMail2::Mode::Receive);
            QVERIFY(tips->isVisible());
            QCOMPARE(tips->Label1->text(), QStringLiteral("Getting Started with Finding Multimedia Files to Add to Lists."));
            QVERIFY2(tips->Memo1->toPlainText().startsWith(firstTip), qPrintable(tips->Memo1->toPlainText()));
            // Cancel hides the tips so the second opening has to show them anew.
            tips->CancelBtn->click();
            QVERIFY(!tips->isVisible());
            window->close();
            QTRY_VERIFY(!window);
        }
    }

    void withoutASecretStoreAsksOnce()
    {
        if (!m_dovecot)
            KAVIMO_SERVER_MISSING(QStringLiteral("dovecot cannot run here"));
        // Only the two messages added next are in the mailbox, so the subjects seen below are
        // known.
        m_servers.clearMailbox(User);
        m_servers.addMessage(User, TestMessages::plain(QStringLiteral("First"), QStringLiteral("one")));
        m_servers.addMessage(User, TestMessages::plain(QStringLiteral("Second"), QStringLiteral("two")));
        FrameFixture fixture(FrameFixture::Engine::Fake);
        fixture.writeOptions({});
        TKavimo1 &frame = fixture.start();
        auto *commands = frame.findChild<MailCommands *>();
        MailServices &mail = fixture.program().context().mail;
        MailAccount account;
        account.AccountName = QStringLiteral("Home");
        account.POPServerName = QStringLiteral("127.0.0.1");
        account.POPServerPort = m_servers.pop3Port();
        account.POPServerUser = User;
        // Plain, chosen by the user: no certificate to check here.
        account.POPSecurity = MailSecurity::None;
        QString error;
        QVERIFY2(mail.accounts.save(account, &error), qPrintable(error));

        // The fake prompter answers the password question with this text.
        fixture.prompter.typedPassword = Password;
        TEMail2 *window = commands->openMailWindow(TEMail2::Mode::Receive);
        // The spy is made right after opening; the fetch and display run asynchronously, so wait()
        // blocks up to 30 s for the first message.
        QSignalSpy shown(window, &TEMail2::messageShown);
        QVERIFY(shown.wait(30000));
        // The first message shown is "Second", the one added last.
        QCOMPARE(MailWindowParts(window).subject->text(), QStringLiteral("Second"));
        // Exactly one password question, worded with the user and the server address.
        QCOMPARE(fixture.prompter.passwordQuestions, QStringList{"The password of " + User + " on 127.0.0.1:"});
        QTRY_COMPARE(fixture.prompter.informations.size(), 1);
        // The one information says no secret store could be used, and the store still reports
        // itself unavailable.
        QVERIFY(fixture.prompter.informations.first().startsWith(QLatin1String("No secret store")));
        QVERIFY(!mail.secrets.available());

        // The password is kept for the run: the next message does not ask again.
        MailWindowParts(window).tree->setCurrentIndex(MailWindowParts(window).entry(0, 0));
        window->ShowMessage();
        QVERIFY(shown.wait(30000));
        QCOMPARE(MailWindowParts(window).subject->text(), QStringLiteral("First"));
        // Still one question and one information: the password typed earlier was kept for the run.
        QCOMPARE(fixture.prompter.passwordQuestions.size(), 1);
        QCOMPARE(fixture.prompter.informations.size(), 1);
        window->close();
    }

    // "EMail Picture" opens the mail window in Send Mode, after its load, with the page
    // picture written to Temp/ and attached and the page title as the text; a second
    // picture joins the first. "Send EMail" opens in Send Mode too.
    void mailsAPagePicture()
    {
        if (!m_dovecot)
            KAVIMO_SERVER_MISSING(QStringLiteral("dovecot cannot run here"));
        m_servers.clearMailbox(User);
        m_servers.addMessage(User, TestMessages::plain(QStringLiteral("Old news"), QStringLiteral("Old text.")));
        FrameFixture fixture(FrameFixture::Engine::Fake);
        fixture.writeOptions({});
        TKavimo1 &frame = fixture.start();
        KavimoContext &context = fixture.program().context();
        MailAccount account;
        account.AccountName = QStringLiteral("Home");
        account.POPServerName = QStringLiteral("127.0.0.1");
        account.POPServerPort = m_servers.pop3Port();
        account.POPServerUser = User;
        account.POPSecurity = MailSecurity::None;
        QString error;
        QVERIFY2(context.mail.accounts.save(account, &error), qPrintable(error));
        fixture.prompter.typedPassword = Password;

        // A small solid JPEG made in memory serves as the stored thumbnail bytes.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        ThumbnailRecord harbour;
        harbour.PictureName = QStringLiteral("Harbour");
        harbour.PictDesc = QStringLiteral("The Harbour Page");
        context.thumbnails.add(harbour, jpeg);
        // A copy of the first record with its own name and text; its bytes get "more" appended so
        // the two attached files can be told apart.
        ThumbnailRecord market = harbour;
        market.PictureName = QStringLiteral("Market");
        market.PictDesc = QStringLiteral("Market Day");
        context.thumbnails.add(market, jpeg + "more");
        ThumbnailsPage *page = frame.thumbnailsPage();
        page->LoadThumbnails();
        // Selects a row, emits aboutToShow as the popup menu would before showing so the page can
        // enable its items, then triggers "EMail Picture".
        const auto mailRow = [page](int row) {
            page->ImageEnMView1->setCurrentIndex(page->ImageEnMView1->model()->index(row, 0));
            emit page->PopupMenu1->aboutToShow();
            QVERIFY(page->EMailPicture1->isEnabled());
            page->EMailPicture1->trigger();
        };

        auto *commands = frame.findChild<MailCommands *>();
        mailRow(0);
        TEMail2 *window = commands->mailWindow();
        QVERIFY(window);
        QSignalSpy loaded(window, &TEMail2::loadFinished);
        // Waits up to 30 s for the window's load to finish before its attachments and text are
        // checked.
        QVERIFY(!loaded.isEmpty() || loaded.wait(30000));
        // The picture is written under the program's Temp folder as its PictureName with ".Jpg".
        const QString first = fixture.program().context().paths.file(QStringLiteral("Temp/Harbour.Jpg"));
        const MailWindowParts parts(window);
        QTRY_COMPARE(parts.attachments->count(), 1);
        QCOMPARE(parts.attachments->item(0)->text(), first);
        // The attached file holds exactly the stored JPEG bytes.
        QCOMPARE(readBytes(first), jpeg);
        QCOMPARE(parts.text->toPlainText(), QStringLiteral("The Harbour Page"));
        QVERIFY(parts.mode->isChecked());
        // The To field starts empty; only attachment and text are filled.
        QCOMPARE(parts.to->currentText(), QString());

        // A second picture while the window is open is added to the same window: a second
        // attachment, and its description joins the text after a line break.
        mailRow(1);
        QCOMPARE(parts.attachments->count(), 2);
        QCOMPARE(readBytes(parts.attachments->item(1)->text()), jpeg + "more");
        QCOMPARE(parts.text->toPlainText(), QStringLiteral("The Harbour Page\nMarket Day"));
        window->close();
        // QTRY because the window goes away only after close returns.
        QTRY_VERIFY(!commands->mailWindow());

        QVERIFY(frame.action(QStringLiteral("SendEMail1"))->isEnabled());
        frame.action(QStringLiteral("SendEMail1"))->trigger();
        QVERIFY(commands->mailWindow());
        QVERIFY(MailWindowParts(commands->mailWindow()).mode->isChecked());
        // In Send Mode the "AddressBook1" action is not visible.
        QVERIFY(!frame.action(QStringLiteral("AddressBook1"))->isVisible());
        commands->mailWindow()->close();
    }
};

KAVIMO_TEST_MAIN(tst_MailCommands)
#include "tst_MailCommands.moc"
