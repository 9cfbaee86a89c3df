// The mail accounts window over a real SQLite file and a real secret service: new
// records and their defaults, the save check of the page showing, the helpers between
// fields, stepping and deleting, and passwords that never reach the table.

#include "MailFixture.h"
#include "MailServers.h"
#include "ServerRequirement.h"
#include "TestMain.h"
#include "mail/TEMailCfg1.h"
#include "mail/store/SecretStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// Drives the account window end to end through its public click handlers and its child widgets
// found by object name, and checks the results in the fixture's account list, its prompter, its
// help frame and the SecretStore. Every test gets a new MailFixture from init(), so m_window is
// valid only between init() and cleanup(). The helpers type into a field by column name, and
// leave() raises editingFinished so the window's between-field helpers run. The secret service is
// started once for the whole run, and the password test adapts when it is not available.
class tst_TEMailCfg1 : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and shared by all tests, unlike the fixture, which is rebuilt
    // for each test.
    MailServers m_servers;
    // Reset in cleanup(), which destroys the window that m_window points into.
    std::unique_ptr<MailFixture> m_fixture;
    TEMailCfg1 *m_window = nullptr;

    // Looks a field up by its column name through the window, so the tests never depend on widget
    // layout.
    QLineEdit *f(const char *column) const { return m_window->field(QLatin1String(column)); }

    // Selecting everything first makes the typed text replace what the field holds, such as the
    // default port values, instead of appending to it.
    void type(const char *column, const QString &text)
    {
        QLineEdit *edit = f(column);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Emits editingFinished directly rather than moving focus away, so the reaction under test
    // runs even though focus stays on the field.
    void leave(const char *column)
    {
        f(column)->setFocus();
        QMetaObject::invokeMethod(f(column), "editingFinished");
    }

    // Fills exactly the five fields that the POP3 page's save check asks for; checksThePageShowing
    // walks the same five fields in the same order.
    void fillPop3()
    {
        type("AccountName", QStringLiteral("Home"));
        type("POPServerName", QStringLiteral("pop.kavimo.test"));
        type("POPServerUser", QStringLiteral("me@kavimo.test"));
        type("POPServerPassword", QStringLiteral("pop secret"));
        type("SMTPUserEMail", QStringLiteral("me@kavimo.test"));
    }

private slots:
    void initTestCase()
    {
        QString error;
        // A failure is reported through KAVIMO_SERVER_OPTIONAL with the error text instead of
        // failing the run, so the later tests can still use the fallback store.
        if (!m_servers.startSecretService(&error))
            KAVIMO_SERVER_OPTIONAL(QStringLiteral("No secret service (%1): passwords are kept in memory.").arg(error));
    }

    void init()
    {
        m_fixture = std::make_unique<MailFixture>();
        m_window = &m_fixture->accountsWindow;
        m_window->show();
        // Waits until the window is exposed, because the focus checks call
        // QApplication::focusWidget(), which needs a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup() { m_fixture.reset(); }

    void anEmptyTableStartsANewRecord()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("EMail Configuration"));
        QCOMPARE(m_window->state(), TEMailCfg1::State::Insert);
        QCOMPARE(f("POPServerPort")->text(), QStringLiteral("110"));
        QCOMPARE(f("SMTPPort")->text(), QStringLiteral("587"));
        QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("SMTPSecurity"))->currentText(), QStringLiteral("STARTTLS"));
        QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("SMTPAuth"))->currentText(), QStringLiteral("Simple Login"));
        QCOMPARE(m_window->findChild<QComboBox *>(QStringLiteral("POPSecurity"))->currentText(), QStringLiteral("STARTTLS"));
        // A new record puts the cursor on the account name, and the POP3 password starts masked.
        QCOMPARE(QApplication::focusWidget(), f("AccountName"));
        QCOMPARE(f("POPServerPassword")->echoMode(), QLineEdit::Password);
    }

    // The filled value n fills the first n of the five fields. The expected message and focus
    // belong to field n, the first one left empty; for example, 2 gives POPServerUser.
    void checksThePageShowing_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("nothing") << 0 << "        You must Enter a Name for the EMail Account." << "AccountName";
        QTest::newRow("name only") << 1 << "        You must Enter Enter POP3 Server Address for the EMail Account."
                                   << "POPServerName";
        QTest::newRow("no user") << 2 << "        You must Enter User Account Name - usually EMail Address for the EMail Account."
                                 << "POPServerUser";
        QTest::newRow("no password") << 3 << "        You must Enter a Password for the POP User Account."
                                     << "POPServerPassword";
        QTest::newRow("no address") << 4 << "        You must Enter a EMail Address for the EMail Account."
                                    << "SMTPUserEMail";
    }
    void checksThePageShowing()
    {
        QFETCH(int, filled);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const char *columns[] = {"AccountName", "POPServerName", "POPServerUser", "POPServerPassword", "SMTPUserEMail"};
        for (int i = 0; i < 5; ++i)
            type(columns[i], i < filled ? QStringLiteral("x") : QStringLiteral("   "));
        m_window->SaveClick();
        QCOMPARE(m_fixture->prompter.messages, QStringList{message});
        // Besides showing its message, a failed check moves focus to the offending field and saves
        // nothing, and the record stays in Insert.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(m_fixture->accounts.accounts().size(), 0);
        QCOMPARE(m_window->state(), TEMailCfg1::State::Insert);
    }

    // Index 1 is the SMTP page. There only the SMTP fields are checked, so the account can be
    // saved with no name and no POP3 data.
    void savesFromTheSmtpPageWithoutAName()
    {
        m_window->findChild<QTabWidget *>(QStringLiteral("AccountPages"))->setCurrentIndex(1);
        type("SMTPServerName", QStringLiteral("smtp.kavimo.test"));
        type("SMTPServerUser", QStringLiteral("me@kavimo.test"));
        m_window->SaveClick();
        QCOMPARE(m_fixture->prompter.messages, QStringList{"        You must Enter a Password for the EMail Account."});
        type("SMTPServerPassword", QStringLiteral("smtp secret"));
        m_window->SaveClick();
        QCOMPARE(m_fixture->accounts.accounts().size(), 1);
        // The blank name is stored as a null QString, and LastUpdated takes the fixture clock's
        // time, not the wall clock's.
        QCOMPARE(m_fixture->accounts.accounts().first().AccountName, QString());
        QCOMPARE(m_fixture->accounts.accounts().first().LastUpdated, m_fixture->clock.time);
        QCOMPARE(m_window->state(), TEMailCfg1::State::Browse);
    }

    void passwordsGoToTheSecretStoreOnly()
    {
        fillPop3();
        m_window->SaveClick();
        QCOMPARE(m_fixture->prompter.messages, QStringList());
        const int id = m_fixture->accounts.accounts().first().ID;
        QSqlQuery query(m_fixture->database.connection());
        QVERIFY(query.exec(QStringLiteral("SELECT * FROM EMailCfg")));
        QVERIFY(query.next());
        // Both typed passwords contain "secret", so scanning every column of the saved row shows
        // that neither one reached the table.
        for (int column = 0; column < query.record().count(); ++column)
            QVERIFY(!query.value(column).toString().contains(QLatin1String("secret")));
        // A fresh store reads them from the secret service, or from memory without one.
        SecretStore &store = m_fixture->secrets;
        QString pop;
        QString smtp;
        // read() reports through a callback, so the values may arrive later; QTRY_COMPARE keeps
        // the event loop running until they do.
        store.read(SecretStore::popKey(id), [&pop](const QString &p, bool) { pop = p; });
        store.read(SecretStore::smtpKey(id), [&smtp](const QString &p, bool) { smtp = p; });
        QTRY_COMPARE(pop, QStringLiteral("pop secret"));
        QTRY_COMPARE(smtp, QStringLiteral("pop secret")); // copied on leaving the POP3 password
        // Only with a real service does a second SecretStore instance see the same value. The
        // 20-second timeout allows for a slow service round trip.
        if (m_fixture->secrets.available()) {
            SecretStore other;
            QString kept;
            other.read(SecretStore::popKey(id), [&kept](const QString &p, bool) { kept = p; });
            QTRY_COMPARE_WITH_TIMEOUT(kept, QStringLiteral("pop secret"), 20000);
        }
        // Shown again, the fields get them back, masked.
        m_window->hide();
        m_window->show();
        // Reopening the window fetches the passwords from the store again, and the fetch is
        // asynchronous, so it is polled as well.
        QTRY_COMPARE(f("POPServerPassword")->text(), QStringLiteral("pop secret"));
        QCOMPARE(f("POPServerPassword")->echoMode(), QLineEdit::Password);
        // Each click of the reveal button toggles the echo mode between Password and Normal.
        m_window->findChild<QToolButton *>(QStringLiteral("RevealPOPPassword"))->click();
        QCOMPARE(f("POPServerPassword")->echoMode(), QLineEdit::Normal);
        m_window->findChild<QToolButton *>(QStringLiteral("RevealPOPPassword"))->click();
        QCOMPARE(f("POPServerPassword")->echoMode(), QLineEdit::Password);
    }

    void helpersBetweenFields_data()
    {
        QTest::addColumn<QString>("pop");
        QTest::addColumn<QString>("smtpBefore");
        QTest::addColumn<QString>("smtpAfter");
        QTest::newRow("pop in front") << "pop.kavimo.test" << "" << "smtp.kavimo.test";
        QTest::newRow("pop3 in the middle") << "mail.pop3.kavimo.test" << "" << "mail.smtp3.kavimo.test";
        // Only a lowercase "pop" is rewritten to "smtp", as "pop3" becoming "smtp3" shows, so
        // "Pop" leaves the SMTP name empty.
        QTest::newRow("capital Pop only") << "Pop.kavimo.test" << "" << "";
        QTest::newRow("SMTP already set") << "pop.kavimo.test" << "out.kavimo.test" << "out.kavimo.test";
    }
    void helpersBetweenFields()
    {
        QFETCH(QString, pop);
        QFETCH(QString, smtpBefore);
        QFETCH(QString, smtpAfter);
        // Set without typing, so the SMTP field holds its value before the POP3 name is left; a
        // non-empty value must survive, as the last row shows.
        f("SMTPServerName")->setText(smtpBefore);
        type("POPServerName", pop);
        leave("POPServerName");
        QCOMPARE(f("SMTPServerName")->text(), smtpAfter);
    }

    void copiesPasswordAndAddress()
    {
        f("SMTPServerPassword")->setText(QStringLiteral("kept"));
        type("POPServerPassword", QStringLiteral("new"));
        leave("POPServerPassword");
        // The POP3 password is copied only into an empty SMTP password. A value already present is
        // kept.
        QCOMPARE(f("SMTPServerPassword")->text(), QStringLiteral("kept"));

        QToolButton *copy = m_window->findChild<QToolButton *>(QStringLiteral("CopyAddressBtn"));
        QCOMPARE(copy->toolTip(), QStringLiteral("Copy EMail Address to User IDs."));
        // An address of only spaces copies nothing. A real address is copied as typed, leading
        // space included, into both user fields.
        type("SMTPUserEMail", QStringLiteral("   "));
        copy->click();
        QCOMPARE(f("POPServerUser")->text(), QString());
        type("SMTPUserEMail", QStringLiteral(" me@kavimo.test"));
        copy->click();
        QCOMPARE(f("POPServerUser")->text(), QStringLiteral(" me@kavimo.test"));
        QCOMPARE(f("SMTPServerUser")->text(), QStringLiteral(" me@kavimo.test"));
    }

    void securityChoices()
    {
        QComboBox *pop = m_window->findChild<QComboBox *>(QStringLiteral("POPSecurity"));
        // Each Down press moves one entry from STARTTLS, first to SSL/TLS and then to None. The
        // port follows: 995 for SSL/TLS and back to 110 for None.
        QTest::keyClick(pop, Qt::Key_Down); // SSL/TLS
        QCOMPARE(pop->currentText(), QStringLiteral("SSL/TLS"));
        QCOMPARE(f("POPServerPort")->text(), QStringLiteral("995"));
        QVERIFY(!m_window->findChild<QLabel *>(QStringLiteral("POPServerPortPlainWarning"))->isVisible());
        QTest::keyClick(pop, Qt::Key_Down); // None
        QCOMPARE(pop->currentText(), QStringLiteral("None"));
        QCOMPARE(f("POPServerPort")->text(), QStringLiteral("110"));
        // The plain-text warning shows only for None and stays hidden for SSL/TLS.
        QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("POPServerPortPlainWarning"))->isVisible());
        fillPop3();
        m_window->SaveClick();
        // The POP3 choice is saved, while the untouched SMTP security keeps its StartTls default.
        QCOMPARE(m_fixture->accounts.accounts().first().POPSecurity, MailSecurity::None);
        QCOMPARE(m_fixture->accounts.accounts().first().SMTPSecurity, MailSecurity::StartTls);
    }

    void stepsAndDeletes()
    {
        // AddClick starts a blank record each time. fillPop3 names it Home, and the next line
        // renames it, so the records are Work, Home and Club.
        for (const char *name : {"Work", "Home", "Club"}) {
            m_window->AddClick();
            fillPop3();
            type("AccountName", QLatin1String(name));
            m_window->SaveClick();
        }
        QCOMPARE(m_window->recordCount(), 3);
        // The test expects three Previous steps from the last save to land on Club, and one Next
        // from there to show Home.
        m_window->PreviousClick();
        m_window->PreviousClick();
        m_window->PreviousClick();
        QCOMPARE(f("AccountName")->text(), QStringLiteral("Club"));
        m_window->NextClick();
        QCOMPARE(f("AccountName")->text(), QStringLiteral("Home"));
        // A change not saved is dropped on moving.
        type("AccountName", QStringLiteral("Changed"));
        // Typing alone moves the record into Edit; no button is needed.
        QCOMPARE(m_window->state(), TEMailCfg1::State::Edit);
        m_window->NextClick();
        m_window->PreviousClick();
        QCOMPARE(f("AccountName")->text(), QStringLiteral("Home"));
        m_window->DeleteClick();
        // The delete goes through with no question to the prompter, and only the Home record is
        // removed.
        QCOMPARE(m_fixture->prompter.questions, QStringList());
        QCOMPARE(m_fixture->accounts.accounts().size(), 2);
        QCOMPARE(m_fixture->accounts.findByName(QStringLiteral("Home")), std::nullopt);
        // Help is routed to the frame with a fixed page name, which the fixture records.
        m_window->HelpClick();
        QCOMPARE(m_fixture->frame.helpPages, QStringList{"email_configuration.htm"});
    }
};

KAVIMO_TEST_MAIN(tst_TEMailCfg1)
#include "tst_TEMailCfg1.moc"
